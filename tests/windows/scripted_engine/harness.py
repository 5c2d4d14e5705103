"""What every scenario of the Windows host shares: running the program against a script of
engine events, reading back what the engine recorded, and the checks that hold in every run.

The command line is engine_host_test.py's; scenarios import everything from here.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from urllib.parse import urlsplit

scenario, program, engine_dll, home, identifier, frontend, builtin_keys = sys.argv[1:8]
home_origin = "{0.scheme}://{0.netloc}".format(urlsplit(home))
APP = "http://keel.localhost"
ALLOW, DENY = 1, 2  # the engine's permission states
here = os.path.dirname(os.path.realpath(__file__))
failures = []
# What the last run's program wrote to its error stream, without Wine's notes about itself;
# and those notes.
program_errors = []
wine_notes = []


def check(condition, what):
    if not condition:
        failures.append(what)


# Paths are mapped through the prefix's drive links rather than by starting Wine: a Wine command
# can fail while the previous test's server is going away, and an empty path then looks like a
# missing engine.
drives = os.path.join(os.environ["WINEPREFIX"], "dosdevices")


def windows_path(path):
    """This side's path as the prefix's Z: drive, which is the root folder, shows it."""
    if os.readlink(os.path.join(drives, "z:")) != "/":
        raise RuntimeError("the Wine prefix's Z: drive is not the root folder")
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def unix_path(path):
    """A path of the prefix, such as C:\\users\\..., on this side."""
    drive, _, rest = path.partition(":")
    if len(drive) != 1 or not rest.startswith("\\"):
        raise RuntimeError(f"not a Windows path with a drive: {path!r}")
    root = os.path.realpath(os.path.join(drives, drive.lower() + ":"))
    return os.path.join(root, *[part for part in rest.split("\\") if part])


def call(command, body, key="$KEY", id=1, raw_body=None):
    """A call as the page's bridge posts it."""
    message = {"command": json.dumps(command), "key": key, "id": id}
    message["body"] = json.dumps(body) if raw_body is None else raw_body
    return message


def read_record(engine_folder, finished=True):
    """What the engine wrote down; while the program still writes (not finished), a last line it
    has not finished is left out."""
    path = os.path.join(engine_folder, "record.jsonl")
    if not os.path.exists(path):
        return []
    with open(path) as file:
        lines = [line for line in file.read().split("\n") if line.strip()]
    if not finished and lines:
        try:
            json.loads(lines[-1])
        except ValueError:
            lines.pop()
    return [json.loads(line) for line in lines]


def read(path):
    with open(path) as file:
        return file.read()


def write(path, text):
    with open(path, "w") as file:
        file.write(text)


def run(script, links_expected=0, relative=False, meanwhile=None, before=None, exit_status=0,
        quiet=True, wine_debug=None):
    """Runs the program against `script`; gives its exit status, the record and the opened links.

    The program must end with `exit_status` and, when quiet, write nothing to its error stream.

    Whatever the scenario, the host must answer every handler's documented IID, remove every
    handler with its own token before it closes a web view, and call nothing on a closed one.
    The program's error stream, without Wine's notes about itself, is kept in `errors`.

    With links expected, the desktop's handlers are replaced, and their records waited for: the
    handler runs on its own and may finish after the program. Relative: the engine's folder is
    named relative to the current folder. Meanwhile: called with the engine's folder and the
    program's environment while the program runs. Before: called just before the program starts.
    Wine debug: the WINEDEBUG channels whose notes the run keeps in `wine_notes`.
    """
    scratch = tempfile.mkdtemp()
    try:
        engine_folder = os.path.join(scratch, "EBWebView", "x64")
        os.makedirs(engine_folder)
        shutil.copy(engine_dll, os.path.join(engine_folder, "EmbeddedBrowserWebView.dll"))
        with open(os.path.join(engine_folder, "script.jsonl"), "w") as out:
            for event in script:
                out.write(json.dumps(event) + "\n")
        opened = {scheme: os.path.join(scratch, scheme + ".txt") for scheme in ("https", "mailto")}
        if links_expected:
            # The desktop's handlers for web and mail addresses, replaced by ones that write down
            # what they got, so that nothing opens on the machine running the tests. One file
            # each: under Wine, two handlers appending to one file can lose a line.
            for scheme, path in opened.items():
                subprocess.run(["wine", "reg", "add", rf"HKCR\{scheme}\shell\open\command", "/ve",
                                "/t", "REG_SZ", "/d",
                                rf"C:\windows\system32\cmd.exe /c echo %1>> {windows_path(path)}",
                                "/f"], capture_output=True)
        folder = windows_path(scratch)
        environment = dict(os.environ, WEBVIEW2_BROWSER_EXECUTABLE_FOLDER="." if relative
                           else folder)
        if wine_debug:
            environment["WINEDEBUG"] = wine_debug
        if before:
            before()
        with open(os.path.join(scratch, "errors"), "w+") as errors:
            running = subprocess.Popen(["timeout", "120", "wine", program], env=environment,
                                       cwd=scratch, stdout=subprocess.DEVNULL, stderr=errors)
            if meanwhile:
                meanwhile(engine_folder, environment)
            status = running.wait()
            errors.seek(0)
            written = [line for line in errors.read().replace("\r", "").split("\n") if line]
            wine_notes[:] = [line for line in written
                             if re.match(r"wine: |[0-9a-f]*:(fixme|err):", line)]
            program_errors[:] = [line for line in written if line not in wine_notes]
        # Stopped by `timeout`: a dialog may be waiting for someone; what it wrote says more.
        check(status != 124,
              f"the program was still running after 120 s; it wrote: {program_errors}")
        check(status == 124 or status == exit_status,
              f"exit status {status}, expected {exit_status}; it wrote: {program_errors}")
        check(not quiet or not program_errors, f"errors: {program_errors}")
        record = read_record(engine_folder)
        check_engine_use(record)
        links = []
        for _ in range(200 if links_expected else 0):
            links = []
            for path in opened.values():
                if os.path.exists(path):
                    with open(path, encoding="latin-1") as lines:
                        links += [line.strip() for line in lines if line.strip()]
            if len(links) >= links_expected:
                break
            time.sleep(0.1)
        return status, record, links
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check_engine_use(record):
    refused = [entry["asked"] for entry in record if "asked" in entry and not entry["ok"]]
    check(not refused, f"handlers that refused their documented IID: {refused}")
    for entry in record:
        if entry.get("call") == "Controller.Close":
            check(entry["still_held"] == [],
                  f"handlers still held when the web view closed: {entry['still_held']}")
    wrong = [entry["wrong_token"] for entry in record if "wrong_token" in entry]
    check(not wrong, f"handlers removed with a token not theirs: {wrong}")
    late = [entry["late_call"] for entry in record if "late_call" in entry]
    check(not late, f"calls on a closed web view: {late}")
    leaked = [entry["leaked"] for entry in record if "leaked" in entry]
    check(not leaked, f"never freed: {leaked}")


def announce(uri):
    """A new top document at `uri`, as the engine shows it and its bridge announces it."""
    return [{"event": "commit", "uri": uri},
            {"event": "message", "source": uri, "json": {"keel_document": True, "key": "$KEY"}}]


def calls(record, name):
    return [entry for entry in record if entry.get("call") == name]



def index_of(record, name):
    return next((i for i, entry in enumerate(record) if entry.get("call") == name), None)


def replies(record):
    """Every reply posted, as (frame or None, message)."""
    posted = []
    for entry in record:
        if entry.get("call") == "PostWebMessageAsJson":
            posted.append((None, entry["json"]))
        elif entry.get("call") == "Frame.PostWebMessageAsJson":
            posted.append((entry["frame"], entry["json"]))
    return [(where, message) for where, message in posted if message.get("keel_reply")]


def expect_reply(record, id, frame, ok, text):
    got = [(where, message) for where, message in replies(record) if message.get("id") == id]
    check(len(got) == 1, f"call {id}: {len(got)} replies, expected exactly one: {got}")
    if got:
        where, message = got[0]
        check(where == frame, f"call {id}: reply went to {where!r}, expected {frame!r}")
        check(message.get("keel_reply") is True, f"call {id}: not a reply: {message}")
        check(message.get("ok") is ok and message.get("text") == text,
              f"call {id}: reply {message}, expected ok={ok} text={text!r}")


def expect_no_reply(record, id):
    got = [message for _, message in replies(record) if message.get("id") == id]
    check(not got, f"call {id} got replies: {got}")


def windows_folder(variable):
    """A folder of the Wine prefix's user, as the program finds it, on this side."""
    shown = subprocess.run(["wine", "cmd", "/c", f"echo %{variable}%"], capture_output=True,
                           text=True).stdout.strip()
    return unix_path(shown)


def windows_variables(*names):
    """The prefix's values of environment variables, as a Windows program sees them."""
    shown = subprocess.run(["wine", "cmd", "/c", "&".join(f"echo %{name}%" for name in names)],
                           capture_output=True, text=True).stdout
    return dict(zip(names, [line.strip() for line in shown.strip().splitlines()]))


def png(width, height, rgba):
    """A PNG file of RGBA pixels, rows from the top."""
    import struct
    import zlib

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    row = width * 4
    raw = b"".join(b"\0" + bytes(rgba[y * row:(y + 1) * row]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def jpeg(width, height, ycbcr):
    """A baseline JPEG file of one colour: 8 x 8 blocks with only their DC coefficient, every
    quantiser 1; the DC codes are four bits for each size category, and the only AC code is the
    end of a block."""
    import struct

    def segment(marker, data):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(data) + 2) + data
    header = segment(0xDB, bytes([0]) + bytes([1] * 64))
    header += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) +
                      b"".join(bytes([id, 0x11, 0]) for id in (1, 2, 3)))
    header += segment(0xC4, bytes([0x00]) + bytes([0, 0, 0, 12] + [0] * 12) + bytes(range(12)))
    header += segment(0xC4, bytes([0x10]) + bytes([1] + [0] * 15) + bytes([0]))
    header += segment(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    bits = ""
    previous = [0, 0, 0]
    for _ in range(((width + 7) // 8) * ((height + 7) // 8)):
        for c, value in enumerate(ycbcr):
            dc = (value - 128) * 8
            difference, previous[c] = dc - previous[c], dc
            size = abs(difference).bit_length()
            magnitude = difference if difference >= 0 else difference + (1 << size) - 1
            bits += format(size, "04b") + (format(magnitude, f"0{size}b") if size else "") + "0"
    bits += "1" * (-len(bits) % 8)
    data = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8)).replace(b"\xff",
                                                                                  b"\xff\x00")
    return b"\xff\xd8" + header + data + b"\xff\xd9"
