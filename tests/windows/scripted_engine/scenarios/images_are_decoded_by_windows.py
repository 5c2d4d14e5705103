from harness import *


def images_are_decoded_by_windows():
    """The image group from the app's own page: PNG and JPEG bytes and a file decoded by Windows,
    a file's size judged from its header, and what cannot be an image refused with a reason."""
    scratch = tempfile.mkdtemp()
    picture = os.path.join(scratch, "café.png")
    with open(picture, "wb") as out:
        out.write(png(2, 1, [255, 0, 0, 255, 0, 0, 255, 128]))
    page = AppPage()

    def image(command, argument, value, size, pixels):
        made = page.ask(f"plugin:image|{command}", {argument: value})
        page.ask("plugin:image|size", {"rid": f"$RID:{made}"}, expect=size)
        page.ask("plugin:image|rgba", {"rid": f"$RID:{made}"}, expect=pixels)

    def red(pixels):
        return (isinstance(pixels, list) and len(pixels) == 16 * 8 * 4 and
                all(abs(value - (255, 0, 0, 255)[i % 4]) <= 3 for i, value in enumerate(pixels)))
    image("from_bytes", "bytes", list(png(2, 1, [255, 0, 0, 255, 0, 0, 255, 128])),
          {"width": 2, "height": 1}, [255, 0, 0, 255, 0, 0, 255, 128])
    image("from_bytes", "bytes", list(jpeg(16, 8, [76, 85, 255])), {"width": 16, "height": 8}, red)
    image("from_path", "path", windows_path(picture), {"width": 2, "height": 1},
          [255, 0, 0, 255, 0, 0, 255, 128])

    def refused(command, body, start):
        page.ask(command, body, expect=lambda got: isinstance(got, str) and got.startswith(start))
    refused("plugin:image|from_bytes", {"bytes": list(png(9000, 1, [0] * 36000))},
            "plugin:image|from_bytes: cannot decode the image: at 9000 x 1 pixels it is larger "
            "than an image may be")
    refused("plugin:image|from_bytes", {"bytes": [1, 2, 3]},
            "plugin:image|from_bytes: cannot decode the image: ")
    refused("plugin:image|from_path", {"path": "C:\\missing.png"},
            'plugin:image|from_path: cannot read "C:\\missing.png": ')

    try:
        _, record, _ = run([{"event": "frame", "name": "app"}, *page.take(), {"event": "close"}])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    page.check_answers(record)
