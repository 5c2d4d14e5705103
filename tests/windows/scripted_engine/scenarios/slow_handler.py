import harness
from harness import *


def slow_handler():
    """A desktop handler that the shell waits for (one reached over DDE, which must be ready for
    input before the shell goes on) holds up neither the page nor the app-local requests: the
    page's other calls and requests are answered meanwhile, and the call's own answer comes once
    the shell is done. The program also ends, normally, while such a call runs."""
    scratch = tempfile.mkdtemp()
    said = os.path.join(scratch, "handler.txt")
    release = os.path.join(scratch, "release")
    app_page = APP + "/index.html"
    opening = [
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "https://example.com/slow"}, id=1)},
    ]

    def wait_for(condition, seconds):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True

    def holding():
        lines = read(said).splitlines() if os.path.exists(said) else []
        return any(line.startswith("started ") and "example.com/slow" in line for line in lines)

    def answered(engine_folder, id):
        return any(message.get("id") == id
                   for _, message in replies(read_record(engine_folder, finished=False)))

    def answered_meanwhile(engine_folder, environment):
        check(wait_for(holding, 60), "the handler was never sent the address")

        def others_answered():
            record = read_record(engine_folder, finished=False)
            return answered(engine_folder, 2) and any(entry.get("answer") == "resource"
                                                      for entry in record)
        # Less than the shell waits for a DDE answer: a host that waits with it answers nothing.
        check(wait_for(others_answered, 20),
              "the page's call and request were not answered while the handler took its time")
        check(not answered(engine_folder, 1), "the call was answered before the shell was done")
        write(release, "")

    def ended_meanwhile(engine_folder, environment):
        check(wait_for(holding, 60), "the handler was never sent the address")
        write(os.path.join(engine_folder, "holding"), "")
        check(wait_for(lambda: harness.running_program.poll() is not None, 20),
              "the program did not end while the handler held its call")
        write(release, "")

    cases = [
        (answered_meanwhile, opening + [
            {"event": "frame-message", "frame": "app", "source": app_page,
             "json": call("greet", {"name": "Ada"}, id=2)},
            {"event": "resource", "uri": APP + "/styles.css"},
            {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": 2},
            {"event": "close"}]),
        (ended_meanwhile, opening + [{"event": "wait-for", "file": "holding"},
                                     {"event": "close"}]),
    ]
    # The shell starts the handler for a DDE conversation with a server that is not there, and
    # waits for it to be ready: the call then fails, once the handler is ready.
    command = r"HKCR\https\shell\open"
    started = (rf'"{windows_path(slow_handler_program)}" "{windows_path(said)}" '
               rf'"{windows_path(release)}" %1')
    for key, value in ((r"\command", started), (r"\ddeexec", "%1"),
                       (r"\ddeexec\application", "KeelNoServer"), (r"\ddeexec\topic", "open")):
        subprocess.run(["wine", "reg", "add", command + key, "/ve", "/t", "REG_SZ", "/d", value,
                        "/f"], capture_output=True)
    try:
        for meanwhile, script in cases:
            for path in (said, release):
                if os.path.exists(path):
                    os.remove(path)
            try:
                _, record, _ = run(script, meanwhile=meanwhile)
            finally:
                write(release, "")
            if meanwhile is answered_meanwhile:
                got = [message for _, message in replies(record) if message.get("id") == 1]
                check(len(got) == 1, f"answers to the call: {got}")
                expect_reply(record, 2, "app", True,
                             json.dumps("Hello, Ada! You've been greeted from C++!"))
    finally:
        subprocess.run(["wine", "reg", "delete", command + r"\ddeexec", "/f"],
                       capture_output=True)
        shutil.rmtree(scratch, ignore_errors=True)
