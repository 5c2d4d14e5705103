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

(scenario, program, engine_dll, home, identifier, frontend, builtin_keys, fixed_folder_program,
 slow_handler_program) = sys.argv[1:10]
home_origin = "{0.scheme}://{0.netloc}".format(urlsplit(home))
APP = "http://keel.localhost"
ALLOW, DENY = 1, 2  # the engine's permission states
here = os.path.dirname(os.path.realpath(__file__))
failures = []
# What the last run's program wrote to its error stream, without Wine's notes about itself;
# and those notes.
program_errors = []
# The program of the run going on, for what runs meanwhile.
running_program = None
# The engine's variables that the programs started by the last run's program saw, one line each
# as NAME=VALUE (with links expected).
started_environment = []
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
        quiet=True, fixed_folder=False, wine_debug=None):
    """Runs the program against `script`; gives its exit status, the record and the opened links.

    The program must end with `exit_status` and, when quiet, write nothing to its error stream.

    Whatever the scenario, the host must answer every handler's documented IID, remove every
    handler with its own token before it closes a web view, and call nothing on a closed one.
    The program's error stream, without Wine's notes about itself, is kept in `errors`.

    With links expected, the desktop's handlers are replaced, and their records waited for: the
    handler runs on its own and may finish after the program. Relative: the engine's folder is
    named relative to the current folder. Meanwhile: called with the engine's folder and the
    program's environment while the program runs. Before: called just before the program starts.
    Fixed folder: the program is the one whose configuration names a fixed runtime folder,
    "engine-fixed" beside it, where the engine is then placed; the environment names none.
    Wine debug: the WINEDEBUG channels whose notes the run keeps in `wine_notes`.
    """
    scratch = tempfile.mkdtemp()
    engine_root = (os.path.join(os.path.dirname(fixed_folder_program), "engine-fixed")
                   if fixed_folder else scratch)
    try:
        engine_folder = os.path.join(engine_root, "EBWebView", "x64")
        os.makedirs(engine_folder)
        shutil.copy(engine_dll, os.path.join(engine_folder, "EmbeddedBrowserWebView.dll"))
        with open(os.path.join(engine_folder, "script.jsonl"), "w") as out:
            for event in script:
                out.write(json.dumps(event) + "\n")
        opened = {scheme: os.path.join(scratch, scheme + ".txt") for scheme in ("https", "mailto")}
        seen = {scheme: os.path.join(scratch, scheme + ".env") for scheme in opened}
        if links_expected:
            # The desktop's handlers for web and mail addresses, replaced by ones that write down
            # the engine's variables they see and then what they got, so that nothing opens on
            # the machine running the tests. One file each: under Wine, two handlers appending to
            # one file can lose a line.
            for scheme, path in opened.items():
                handler = (rf"C:\windows\system32\cmd.exe /c set WEBVIEW2>> "
                           rf"{windows_path(seen[scheme])}& echo %1>> {windows_path(path)}")
                subprocess.run(["wine", "reg", "add", rf"HKCR\{scheme}\shell\open\command", "/ve",
                                "/t", "REG_SZ", "/d", handler, "/f"], capture_output=True)
        environment = dict(os.environ)
        if fixed_folder:
            environment.pop("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", None)
        else:
            environment["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = ("." if relative
                                                                 else windows_path(scratch))
        if wine_debug:
            environment["WINEDEBUG"] = wine_debug
        if before:
            before()
        with open(os.path.join(scratch, "errors"), "w+") as errors:
            running = subprocess.Popen(["timeout", "120", "wine",
                                        fixed_folder_program if fixed_folder else program],
                                       env=environment,
                                       cwd=scratch, stdout=subprocess.DEVNULL, stderr=errors)
            global running_program
            running_program = running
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
        started_environment[:] = []
        for path in seen.values():
            if os.path.exists(path):
                with open(path, encoding="latin-1") as lines:
                    started_environment.extend(line.strip() for line in lines if line.strip())
        return status, record, links
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        if fixed_folder:
            shutil.rmtree(engine_root, ignore_errors=True)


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


class AppPage:
    """Calls from the app's own page, each written with what its answer must be: they are played
    in one run, and check_answers judges every answer once the run is over."""

    def __init__(self):
        self.asked = []
        self.expected = {}
        self.played = 0

    def ask(self, command, body, expect=None):
        """Asks `command`; `expect` is the answer's value, or a test of it (a function)."""
        self.asked.append({"event": "frame-message", "frame": "app", "source": APP + "/index.html",
                           "json": call(command, body, id=len(self.asked) + 1)})
        if expect is not None:
            self.expected[len(self.asked)] = (command, expect)
        return len(self.asked)

    def take(self):
        """The calls asked since the last take, to play next."""
        taken = self.asked[self.played:]
        self.played = len(self.asked)
        return taken

    @staticmethod
    def answer(record, id):
        """The value of call `id`'s reply, or its error text."""
        got = [message for _, message in replies(record) if message.get("id") == id]
        if not got:
            return None
        return json.loads(got[0]["text"]) if got[0].get("ok") else got[0].get("text")

    def check_answers(self, record):
        for id, (command, expect) in self.expected.items():
            got = self.answer(record, id)
            right = expect(got) if callable(expect) else got == expect
            check(right, f"call {id} ({command}): {got!r}")


def played(record, event):
    """What the engine wrote down as it played each `event` of the script."""
    return [entry for entry in record if entry.get("answer") == event]


def posted_events(record, event):
    """The payloads of the events posted to the app's frame as `event`."""
    return [entry["json"]["payload"]["payload"] for entry in
            calls(record, "Frame.PostWebMessageAsJson") if entry["json"].get("keel_event") and
            entry["json"]["payload"]["event"] == event]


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
