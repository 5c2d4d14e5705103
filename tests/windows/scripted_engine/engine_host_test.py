#!/usr/bin/env python3
"""The Windows program's web view host, run under Wine against the scripted engine.

    engine_host_test.py SCENARIO PROGRAM ENGINE_DLL HOME_URL IDENTIFIER FRONTEND_DIR BUILTIN_KEYS

Places the scripted engine where WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names a fixed-version
runtime, gives it the scenario's script, runs the program until the script closes its window,
and checks what the engine recorded. Run by run-under-wine.sh (Wine prefix, Xvfb display).
BUILTIN_KEYS is a program that prints the keys the program grants its own pages.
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


def run(script, links_expected=0, relative=False, meanwhile=None, before=None):
    """Runs the program against `script`; gives its exit status, the record and the opened links.

    Whatever the scenario, the host must answer every handler's documented IID, remove every
    handler with its own token before it closes a web view, and call nothing on a closed one.
    The program's error stream, without Wine's notes about itself, is kept in `errors`.

    With links expected, the desktop's handlers are replaced, and their records waited for: the
    handler runs on its own and may finish after the program. Relative: the engine's folder is
    named relative to the current folder. Meanwhile: called with the engine's folder and the
    program's environment while the program runs. Before: called just before the program starts.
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
        if before:
            before()
        with open(os.path.join(scratch, "errors"), "w+") as errors:
            running = subprocess.Popen(["timeout", "120", "wine", program], env=environment,
                                       cwd=scratch, stdout=subprocess.DEVNULL, stderr=errors)
            if meanwhile:
                meanwhile(engine_folder, environment)
            status = running.wait()
            errors.seek(0)
            global program_errors
            program_errors = [line for line in errors.read().replace("\r", "").split("\n")
                              if line and not re.match(r"wine: |[0-9a-f]*:(fixme|err):", line)]
        # Stopped by `timeout`: a dialog may be waiting for someone; what it wrote says more.
        check(status != 124,
              f"the program was still running after 120 s; it wrote: {program_errors}")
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


program_errors = []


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


def startup():
    status, record, _ = run([{"event": "resize", "width": 900, "height": 700},
                             {"event": "dpi-changed", "dpi": 96, "width": 1000, "height": 750},
                             {"event": "close"}])
    check(status == 0, f"exit status {status}")
    factory = calls(record, "CreateWebViewEnvironmentWithOptionsInternal")
    check(len(factory) == 1, f"the environment was made {len(factory)} times")
    if factory:
        check(factory[0]["runtime_kind"] == 1, "a fixed-version folder was not told as one")
        folder = factory[0]["user_data_folder"]
        check(re.fullmatch(r"[A-Za-z]:\\.*\\AppData\\Local\\" + re.escape(identifier) +
                           r"\\EBWebView", folder, re.IGNORECASE) is not None,
              f"user data folder {folder}")
    created = calls(record, "CreateCoreWebView2Controller")
    check(len(created) == 1 and created[0]["parent_is_window"], f"controllers: {created}")
    settings = {entry["call"]: entry["value"] for entry in record
                if entry.get("call", "").startswith("Settings.")}
    check(settings == {"Settings.put_IsScriptEnabled": True,
                       "Settings.put_IsWebMessageEnabled": True,
                       "Settings.put_AreDevToolsEnabled": False,
                       "Settings.put_AreDefaultContextMenusEnabled": True,
                       "Settings.put_IsBuiltInErrorPageEnabled": False},
          f"settings: {settings}")
    scripts = calls(record, "AddScriptToExecuteOnDocumentCreated")
    check(len(scripts) == 1, f"{len(scripts)} document scripts")
    if scripts:
        text = scripts[0]["script"]
        check("__keel_bridge__" in text and "chrome.webview" in text, "no bridge in the script")
        check(re.search(r'"[0-9a-f]{64}"', text) is not None, "no run key in the script")
        check("plugin:opener|open_url" in text, "no link interception in the script")
        key = re.search(r'"([0-9a-f]{64})"', text)
        with tempfile.NamedTemporaryFile("w", suffix=".js") as file:
            file.write(text)
            file.flush()
            checked = subprocess.run(["node", os.path.join(here, "document_script_check.js"),
                                      file.name, key.group(1) if key else ""],
                                     capture_output=True, text=True)
        check(checked.returncode == 0, "the document script as a page runs it:\n" +
              checked.stdout + checked.stderr)
    for handler in ("add_WebMessageReceived", "add_FrameCreated", "add_WebResourceRequested",
                    "add_NewWindowRequested", "add_ProcessFailed", "add_NavigationCompleted",
                    "add_ContextMenuRequested"):
        check(len(calls(record, handler)) == 1, f"{handler} not called once")
    filters = sorted((entry["uri"], entry["context"], entry["kinds"]) for entry in
                     calls(record, "AddWebResourceRequestedFilterWithRequestSourceKinds"))
    check(filters == [("http://keel.localhost*", 0, 0xFFFFFFFF),
                      ("https://keel.localhost*", 0, 0xFFFFFFFF)], f"filters: {filters}")
    check(not calls(record, "AddWebResourceRequestedFilter"), "the deprecated filter was used")
    # The web view fills the client area: when it opens, when the window is resized and when
    # it moves to a monitor of another DPI.
    bounds = calls(record, "Controller.put_Bounds")
    check(bounds and bounds[0]["bounds"] == [0, 0, 1100, 800], f"bounds: {bounds}")
    for change in ("resize", "dpi-changed"):
        at = next((i for i, entry in enumerate(record) if entry.get("answer") == change), None)
        last = [entry["bounds"] for entry in record[:at] if entry.get("call") ==
                "Controller.put_Bounds"] if at is not None else []
        check(at is not None and last and last[-1] == record[at]["client"],
              f"after {change}: bounds {last[-1:]} for client {record[at]['client'] if at else None}")
    check(calls(record, "Controller.MoveFocus") and all(
        entry["reason"] == 0 for entry in calls(record, "Controller.MoveFocus")),
        "the page did not get the window's focus")
    check(calls(record, "Controller.put_IsVisible") == [
        {"call": "Controller.put_IsVisible", "value": True}], "not made visible")
    navigations = calls(record, "Navigate")
    check([entry["uri"] for entry in navigations] == [home], f"navigations: {navigations}")
    navigate = index_of(record, "Navigate")
    for before in ("AddScriptToExecuteOnDocumentCreated", "add_WebMessageReceived",
                   "add_WebResourceRequested", "add_NewWindowRequested"):
        at = index_of(record, before)
        check(at is not None and navigate is not None and at < navigate,
              f"{before} came after the navigation")
    check(calls(record, "Controller.Close"), "the web view was not closed with its window")


def bridge():
    home_page = home
    app_page = APP + "/index.html"
    status, record, links = run([
        {"event": "message", "source": home_page, "json": call("greet", {"name": "Ada"}, id=1)},
        {"event": "message", "source": home_page,
         "json": call("plugin:window|title", {}, id=2)},
        {"event": "message", "source": home_page,
         "json": call("plugin:opener|open_url", {"url": "https://example.com/home"}, id=3)},
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("greet", {"name": "Ada"}, id=4)},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:window|title", {}, id=5)},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("greet", {"name": "Eve"}, key="0" * 64, id=6)},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:webview|get_all_webviews", {}, id=15)},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:webview|webview_size", {}, id=16)},
        # An iframe inside the iframe: its calls are judged and answered on their own.
        {"event": "frame", "name": "inner", "parent": "app"},
        {"event": "frame-message", "frame": "inner", "source": APP + "/inner.html",
         "json": call("greet", {"name": "Bo"}, id=21)},
        {"event": "frame-message", "frame": "inner", "source": "https://example.com/ad",
         "json": call("greet", {"name": "Bo"}, id=22)},
        # Events go to the frame that listened, and to no frame that is gone.
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:event|listen", {"event": "ping", "handler": 7}, id=18)},
        {"event": "frame", "name": "gone"},
        {"event": "frame-message", "frame": "gone", "source": APP + "/other.html",
         "json": call("plugin:event|listen", {"event": "ping", "handler": 8}, id=19),
         "destroy": True},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:event|emit", {"event": "ping", "payload": {"n": 1}}, id=20)},
        {"event": "frame-message", "frame": "app", "source": home_page,
         "json": call("greet", {"name": "Eve"}, id=7)},
        {"event": "frame-message", "frame": "app", "source": "about:blank",
         "json": call("greet", {"name": "Eve"}, id=8)},
        # What a page writes about itself is not looked at: only the engine's word counts.
        {"event": "message", "source": home_page,
         "json": dict(call("greet", {"name": "Eve"}, id=14), source=app_page, origin=APP,
                      frame_url=app_page, frame_origin=APP)},
        {"event": "message", "source": home_page, "json": "not a call"},
        {"event": "message", "source": home_page,
         "json": {"command": "\"greet\"", "key": "$KEY", "id": 9, "bytes": "AQL"}},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": {"command": "\"greet\"", "key": "$KEY", "id": 23, "bytes": "AQL/"}},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("greet", None, id=10, raw_body="{not json")},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "https://example.com/opened"}, id=11)},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "file:///C:/windows/win.ini"}, id=12)},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "mailto:late@example.com"}, id=13),
         "destroy": True},
        {"event": "close"},
    ], links_expected=2)
    check(status == 0, f"exit status {status}")
    expect_reply(record, 1, None, False, "Command greet not allowed by ACL")
    expect_reply(record, 2, None, False, "Command plugin:window|title not allowed by ACL")
    expect_reply(record, 3, None, False, "Command plugin:opener|open_url not allowed by ACL")
    expect_reply(record, 4, "app", True, json.dumps("Hello, Ada! You've been greeted from C++!"))
    expect_reply(record, 5, "app", True, json.dumps("Corvane"))
    expect_no_reply(record, 6)
    expect_reply(record, 15, "app", True, json.dumps([{"label": "main", "windowLabel": "main"}],
                                                     separators=(",", ":")))
    size = [json.loads(message["text"]) for _, message in replies(record)
            if message.get("id") == 16]
    check(size == [{"width": 1100, "height": 800}], f"the web view's size: {size}")
    expect_reply(record, 7, "app", False, "Command greet not allowed by ACL")
    expect_reply(record, 8, "app", False, "Command greet not allowed by ACL")
    expect_no_reply(record, 9)
    expect_reply(record, 23, "app", False,
                 "invalid args `name` for command `greet`: command greet expected a value for key "
                 "name but the IPC call used a bytes payload")
    expect_reply(record, 21, "inner", True, json.dumps("Hello, Bo! You've been greeted from C++!"))
    expect_reply(record, 22, "inner", False, "Command greet not allowed by ACL")
    listened = [json.loads(message["text"]) for _, message in replies(record)
                if message.get("id") == 18]
    expect_reply(record, 20, "app", True, "null")
    events = [(entry["frame"], entry["json"]) for entry in
              calls(record, "Frame.PostWebMessageAsJson") if entry["json"].get("keel_event")]
    check(len(listened) == 1 and events == [("app", {
        "keel_event": True, "id": 7, "origin": APP,
        "payload": {"event": "ping", "id": listened[0], "payload": {"n": 1}}})],
        f"events: {events}")

    expect_reply(record, 14, None, False, "Command greet not allowed by ACL")
    expect_reply(record, 10, "app", False, "the arguments of command greet are not valid JSON")
    expect_reply(record, 11, "app", True, "null")
    got = [message for _, message in replies(record) if message.get("id") == 12]
    check(len(got) == 1 and got[0]["ok"] is False and
          got[0]["text"].startswith("Not allowed to open url"), f"call 12: {got}")
    # The desktop answers through the event loop, later: to 13 when its frame is gone.
    expect_no_reply(record, 13)
    check(sorted(links) == ["https://example.com/opened", "mailto:late@example.com"],
          f"links opened: {links}")
    check(len(replies(record)) == 19, f"{len(replies(record))} replies in all")


def frame_navigation():
    app_page = APP + "/index.html"
    status, record, links = run([
        {"event": "frame", "name": "moved"},
        {"event": "frame", "name": "kept"},
        {"event": "frame", "name": "emitter"},
        {"event": "frame", "name": "late"},
        {"event": "frame", "name": "unfollowed", "refuse-navigation-handler": True},
        {"event": "frame-message", "frame": "moved", "source": app_page,
         "json": call("plugin:event|listen", {"event": "ping", "handler": 7}, id=1)},
        {"event": "frame-message", "frame": "kept", "source": app_page,
         "json": call("plugin:event|listen", {"event": "ping", "handler": 8}, id=2)},
        # The desktop answers through the event loop, later: by then "moved" shows a page of
        # another origin, which must not read the answer meant for the app's page.
        {"event": "frame-message", "frame": "moved", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "https://example.com/moved"}, id=3),
         "navigate": "https://example.com/other"},
        {"event": "frame-message", "frame": "kept", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "mailto:kept@example.com"}, id=4)},
        {"event": "frame-message", "frame": "kept", "source": app_page,
         "json": call("plugin:event|emit", {"event": "ping", "payload": {"n": 1}}, id=5)},
        # The frame's new document is a caller of its own, judged by its own origin.
        {"event": "frame-message", "frame": "moved", "source": "https://example.com/other",
         "json": call("greet", {"name": "Eve"}, id=6)},
        # A navigation the host hears of before the reply is written: the same-origin page that
        # follows is another document all the same.
        {"event": "frame-navigate", "frame": "kept", "uri": APP + "/next.html"},
        {"event": "frame-message", "frame": "emitter", "source": app_page,
         "json": call("plugin:event|emit", {"event": "ping", "payload": {"n": 2}}, id=7)},
        # A call that reaches the host only after the engine said its frame is loading a page of
        # another origin was sent by the document that went: it is not run, and no one there
        # could be answered.
        {"event": "frame-navigate", "frame": "late", "uri": "https://example.com/late"},
        {"event": "frame-message", "frame": "late", "source": app_page,
         "json": call("greet", {"name": "Ada"}, id=9)},
        {"event": "frame-message", "frame": "late", "source": "https://example.com/late",
         "json": call("greet", {"name": "Eve"}, id=10)},
        # A frame whose navigations the runtime will not tell of is not listened to at all.
        {"event": "frame-message", "frame": "unfollowed", "source": app_page,
         "json": call("greet", {"name": "Ada"}, id=8)},
        {"event": "close"},
    ], links_expected=2)
    check(status == 0, f"exit status {status}")
    listened = [(where, message["ok"]) for where, message in replies(record)
                if message.get("id") in (1, 2)]
    check(listened == [("moved", True), ("kept", True)], f"listening: {listened}")
    # One link of each scheme: two handlers appending to one file can lose a line.
    check(sorted(links) == ["https://example.com/moved", "mailto:kept@example.com"],
          f"links opened: {links}")
    expect_no_reply(record, 3)
    expect_reply(record, 4, "kept", True, "null")
    expect_reply(record, 5, "kept", True, "null")
    expect_reply(record, 6, "moved", False, "Command greet not allowed by ACL")
    expect_no_reply(record, 8)
    expect_no_reply(record, 9)
    expect_reply(record, 10, "late", False, "Command greet not allowed by ACL")
    events = [(entry["frame"], entry["json"]["id"], entry["json"]["payload"]["payload"])
              for entry in calls(record, "Frame.PostWebMessageAsJson")
              if entry["json"].get("keel_event")]
    # The first emit reaches "kept" alone, "moved" having navigated; the second reaches no
    # one, "kept" having navigated too.
    check(events == [("kept", 8, {"n": 1})], f"events: {events}")
    expect_reply(record, 7, "emitter", True, "null")
    listening = [entry["frame"] for entry in calls(record, "Frame.add_WebMessageReceived")]
    check(listening == ["moved", "kept", "emitter", "late"], f"message handlers for {listening}")
    asked = [entry["frame"] for entry in calls(record, "Frame2.add_NavigationStarting")]
    check(asked == ["moved", "kept", "emitter", "late", "unfollowed"],
          f"navigation handlers for {asked}")


def resources():
    def file(path):
        with open(os.path.join(frontend, path), "rb") as data:
            return data.read().hex()

    index = file("index.html")
    cases = [
        (APP + "/", 200, "text/html", index),
        (APP + "/assets/javascript.svg", 200, "image/svg+xml", file("assets/javascript.svg")),
        (APP + "/main.js?v=2#top", 200, "text/javascript", file("main.js")),
        (APP + "/missing/page", 200, "text/html", index),
        (APP + "/..%2F..%2Fwindows%2Fwin.ini", 200, "text/html", index),
        (APP + "/../../windows/win.ini", 200, "text/html", index),
        ("https://keel.localhost/", 404, None, ""),
        ("http://keel.localhost:8080/", 404, None, ""),
        ("https://keel.localhost.example.com/", None, None, None),
    ]
    status, record, _ = run([{"event": "resource", "uri": uri} for uri, *_ in cases] +
                            [{"event": "close"}])
    check(status == 0, f"exit status {status}")
    answers = {entry["uri"]: entry for entry in record if entry.get("answer") == "resource"}
    for uri, code, content_type, body in cases:
        answer = answers.get(uri)
        check(answer is not None, f"{uri}: not asked")
        if answer is None:
            continue
        if code is None:
            check("status" not in answer, f"{uri}: answered by the host: {answer}")
            continue
        check(answer.get("status") == code, f"{uri}: status {answer.get('status')}")
        check(answer.get("body") == body, f"{uri}: another body")
        headers = [line for line in answer.get("headers", "").split("\n") if line]
        if content_type:
            check(headers == [f"Content-Type: {content_type}",
                              f"Access-Control-Allow-Origin: {home_origin}"],
                  f"{uri}: headers {headers}")
            check(answer.get("reason") == "OK", f"{uri}: reason {answer.get('reason')}")


def older_runtime():
    # Also: the engine's folder given relative to the current folder.
    status, record, _ = run([{"event": "older-runtime"},
                             {"event": "resource", "uri": APP + "/styles.css"},
                             {"event": "close"}], relative=True)
    check(status == 0, f"exit status {status}")
    filters = sorted((entry["uri"], entry["context"])
                     for entry in calls(record, "AddWebResourceRequestedFilter"))
    check(filters == [("http://keel.localhost*", 0), ("https://keel.localhost*", 0)],
          f"filters: {filters}")
    answers = [entry for entry in record if entry.get("answer") == "resource"]
    check(len(answers) == 1 and answers[0].get("status") == 200, f"answers: {answers}")


def crashes():
    status, record, _ = run([
        {"event": "process-failed", "kind": 1},
        {"event": "message", "source": home, "json": call("greet", {"name": "Ada"}, id=1)},
        {"event": "process-failed", "kind": 4},
        {"event": "process-failed", "kind": 1},
        {"event": "resource", "uri": home},
        {"event": "resource", "uri": home},
        {"event": "close"},
    ])
    check(status == 0, f"exit status {status}")
    check(len(calls(record, "CreateCoreWebView2Controller")) == 1, "another web view was made")
    check(len(calls(record, "Reload")) == 1, f"reloads: {calls(record, 'Reload')}")
    expect_reply(record, 1, None, False, "Command greet not allowed by ACL")
    # The second crash of the page within a minute: the error page at the page's address.
    check([entry["uri"] for entry in calls(record, "Navigate")] == [home, home],
          f"navigations: {calls(record, 'Navigate')}")
    stand_in = [entry for entry in record if entry.get("answer") == "resource"]
    check(len(stand_in) == 2, f"resource answers: {stand_in}")
    if len(stand_in) == 2:
        page = bytes.fromhex(stand_in[0].get("body", "")).decode("utf-8", "replace")
        check(stand_in[0].get("status") == 200 and "location.reload()" in page and
              "Reload" in page, f"the error page: {stand_in[0]}")
        check("status" not in stand_in[1], "the error page was served twice")
    removed = [entry["uri"] for entry in
               calls(record, "RemoveWebResourceRequestedFilterWithRequestSourceKinds")]
    check(removed == [home], f"filters removed: {removed}")


def second_launch():
    launched = {}

    def launch_again(engine_folder, environment):
        for _ in range(600):
            if any(entry.get("answer") == "minimize"
                   for entry in read_record(engine_folder, finished=False)):
                break
            time.sleep(0.1)
        launched["status"] = subprocess.run(["timeout", "60", "wine", program], env=environment,
                                            capture_output=True).returncode
        open(os.path.join(engine_folder, "go"), "w").close()

    status, record, _ = run([{"event": "minimize"}, {"event": "wait-for", "file": "go"},
                             {"event": "window-state"}, {"event": "close"}],
                            meanwhile=launch_again)
    check(status == 0, f"exit status {status}")
    check(launched.get("status") == 0, f"the second launch ended with {launched.get('status')}")
    factory = calls(record, "CreateWebViewEnvironmentWithOptionsInternal")
    check(len(factory) == 1, f"the engine was started {len(factory)} times")
    states = [entry["iconic"] for entry in record
              if entry.get("answer") in ("minimize", "window-state")]
    check(states == [True, False], f"minimised, then after the second launch: {states}")


def closing():
    # The window closes while its web view is being made: the engine ends that with E_ABORT.
    status, record, _ = run([{"event": "close-while-creating"}])
    check(status == 0, f"closed while being made: exit status {status}")
    check(program_errors == [], f"closed while being made: errors {program_errors}")
    check({"answer": "controller", "result": "E_ABORT"} in record, "the engine did not abort")
    check(not calls(record, "Navigate"), "a page was loaded in a window that had closed")

    # The window closes between a call and the desktop's answer, which then has no one to go to.
    app_page = APP + "/index.html"
    status, record, links = run([
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "mailto:closing@example.com"}, id=1),
         "close": True},
    ], links_expected=1)
    check(status == 0, f"closed with a call pending: exit status {status}")
    check(program_errors == [], f"closed with a call pending: errors {program_errors}")
    check(links == ["mailto:closing@example.com"], f"links opened: {links}")
    expect_no_reply(record, 1)


def page_commits():
    app_page = APP + "/index.html"
    other = home + "other"

    def emit(id, n):
        return {"event": "frame-message", "frame": "app", "source": app_page,
                "json": call("plugin:event|emit", {"event": "ping", "payload": {"n": n}}, id=id)}

    status, record, _ = run([
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:event|listen", {"event": "ping", "handler": 7}, id=1)},
        # A navigation that starts and never commits (a download, one cancelled or refused)
        # leaves the page where it was.
        {"event": "navigate", "uri": "https://example.com/report.pdf"},
        # Only the bridge of a new top document can announce it: not a page's script, which
        # has no key, nor an iframe.
        {"event": "message", "source": home,
         "json": {"keel_document": True, "key": "0" * 64}},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": {"keel_document": True, "key": "$KEY"}},
        emit(2, 1),
        *announce(other),
        emit(3, 2),
        {"event": "close"},
    ])
    check(status == 0, f"exit status {status}")
    events = [(entry["frame"], entry["json"]["id"], entry["json"]["payload"]["payload"])
              for entry in calls(record, "Frame.PostWebMessageAsJson")
              if entry["json"].get("keel_event")]
    check(events == [("app", 7, {"n": 1})], f"events: {events}")
    expect_reply(record, 2, "app", True, "null")
    expect_reply(record, 3, "app", True, "null")
    check(program_errors == [], f"errors: {program_errors}")


def browser_exit():
    app_page = APP + "/index.html"
    shown = home + "inbox"
    status, record, _ = run([
        *announce(shown),
        {"event": "process-failed", "kind": 0},
        {"event": "wait-for-call", "call": "Navigate", "count": 2},
        {"event": "message", "source": shown, "json": call("greet", {"name": "Ada"}, id=1)},
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("greet", {"name": "Ada"}, id=2)},
        # Gone again within a minute: keel's page, at the address the browser went from.
        {"event": "process-failed", "kind": 0},
        {"event": "wait-for-call", "call": "Navigate", "count": 3},
        {"event": "resource", "uri": shown},
        {"event": "close"},
    ])
    check(status == 0, f"exit status {status}")
    check(len(calls(record, "CreateWebViewEnvironmentWithOptionsInternal")) == 3,
          "a new environment was not made each time the browser went")
    check(len(calls(record, "CreateCoreWebView2Controller")) == 3, "controllers were not remade")
    check(len(calls(record, "Controller.Close")) == 3, "the dead web views were not closed")
    check(len(calls(record, "AddScriptToExecuteOnDocumentCreated")) == 3,
          "the bridge was not given to each new web view")
    # Each new environment comes after the dead web view has let go of everything.
    closes = [i for i, entry in enumerate(record) if entry.get("call") == "Controller.Close"]
    made = [i for i, entry in enumerate(record)
            if entry.get("call") == "CreateWebViewEnvironmentWithOptionsInternal"]
    check(len(closes) == 3 and len(made) == 3 and closes[0] < made[1] and closes[1] < made[2],
          f"closed at {closes}, environments made at {made}")
    check([entry["uri"] for entry in calls(record, "Navigate")] == [home, shown, shown],
          f"navigations: {calls(record, 'Navigate')}")
    expect_reply(record, 1, None, False, "Command greet not allowed by ACL")
    expect_reply(record, 2, "app", True, json.dumps("Hello, Ada! You've been greeted from C++!"))
    served = [entry for entry in record if entry.get("answer") == "resource"]
    page = bytes.fromhex(served[0].get("body", "")).decode("utf-8", "replace") if served else ""
    check(len(served) == 1 and served[0].get("status") == 200 and "location.reload()" in page,
          f"the error page: {served}")
    removed = [entry["uri"] for entry in
               calls(record, "RemoveWebResourceRequestedFilterWithRequestSourceKinds")]
    check(removed == [shown], f"filters removed: {removed}")
    check(program_errors == [], f"errors: {program_errors}")


def failed_loads():
    status, record, _ = run([
        # No such host: keel's page at the address, in place of the engine's.
        {"event": "navigation-completed", "success": False, "status": 13},
        {"event": "resource", "uri": home},
        # Replaced or stopped: no failure. A server's answer: its own page, whatever its status.
        {"event": "navigation-completed", "success": False, "status": 14},
        {"event": "navigation-completed", "success": False, "status": 0, "http": 404},
        {"event": "navigation-completed", "success": True, "status": 0},
        # A certificate the engine refused: the page says so.
        {"event": "navigation-completed", "success": False, "status": 2},
        {"event": "resource", "uri": home},
        {"event": "close"},
    ])
    check(status == 0, f"exit status {status}")
    check([entry["uri"] for entry in calls(record, "Navigate")] == [home, home, home],
          f"navigations: {calls(record, 'Navigate')}")
    pages = [bytes.fromhex(entry.get("body", "")).decode("utf-8", "replace")
             for entry in record if entry.get("answer") == "resource" and "status" in entry]
    check(len(pages) == 2 and all("Try again" in page and home in page for page in pages) and
          pages[0] != pages[1], f"error pages: {len(pages)}")
    removed = [entry["uri"] for entry in
               calls(record, "RemoveWebResourceRequestedFilterWithRequestSourceKinds")]
    check(removed == [home, home], f"filters removed: {removed}")
    check(program_errors == [], f"errors: {program_errors}")


def context_menu():
    app_page = APP + "/index.html"
    status, record, _ = run([
        {"event": "context-menu", "items": [
            {"name": "back"}, {"kind": 3}, {"name": "openLinkInNewWindow"},
            {"name": "saveLinkAs"}, {"name": "copyLinkLocation"}, {"kind": 3},
            {"name": "inspectElement"},
            {"name": "more", "kind": 4, "children": [{"name": "saveImageAs"},
                                                     {"name": "copyImage"}]}]},
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:webview|internal_toggle_devtools", {}, id=1)},
        {"event": "close"},
    ])
    check(status == 0, f"exit status {status}")
    menus = [entry["items"] for entry in record if entry.get("answer") == "context-menu"]
    check(menus == [["back", "-", "copyLinkLocation", "-", {"more": ["copyImage"]}]],
          f"the menu left: {menus}")
    # This build's window definition keeps the developer tools off.
    expect_reply(record, 1, "app", False,
                 'plugin:webview|internal_toggle_devtools: the developer tools of web view '
                 '"main" are switched off')
    check(not calls(record, "OpenDevToolsWindow"), "the developer tools were opened")


def popups():
    app_page = APP + "/index.html"
    start = "https://login.example.com/start"
    status, record, _ = run([
        {"event": "new-window", "uri": start,
         "features": {"left": 10, "top": 20, "width": 300, "height": 100}},
        {"event": "wait-for-call", "call": "Deferral.Complete", "count": 1},
        {"event": "popup-window"},
        {"event": "popup-title", "title": "Sign in"},
        # Whatever it shows, a popup's page is remote: the app's own page gets no grant there.
        {"event": "commit", "view": "popup", "uri": app_page},
        {"event": "message", "view": "popup", "source": app_page,
         "json": call("greet", {"name": "Ada"}, id=1)},
        # One level deep: the popup's own window.open opens nothing, not even the engine's.
        {"event": "new-window", "view": "popup", "uri": "https://example.com/deeper"},
        # Nor does a script's own, unasked by the user.
        {"event": "new-window", "uri": "https://ads.example.com/", "script": True},
        {"event": "popup-close"},
        {"event": "wait-for-call", "call": "Controller.Close", "count": 1},
        {"event": "popup-window"},
        # Another popup, open as the main window closes: the program still ends with 0.
        {"event": "new-window", "uri": "https://example.com/second"},
        {"event": "wait-for-call", "call": "Deferral.Complete", "count": 2},
        {"event": "close"},
    ])
    check(status == 0, f"exit status {status}")
    check(program_errors == [], f"errors: {program_errors}")
    answers = [(entry["handled"], entry["new_window"]) for entry in record
               if entry.get("answer") == "new-window"]
    check(answers == [(True, True), (True, False), (True, False), (True, True)],
          f"new windows: {answers}")
    made = calls(record, "CreateCoreWebView2Controller")
    check([entry.get("view") for entry in made] == [None, "popup", "popup"],
          f"web views made: {made}")
    given = calls(record, "put_NewWindow")
    check(len(given) == 2 and all(entry == {"call": "put_NewWindow", "given": True,
                                            "scripts_added": 1, "loaded": False, "handlers": []}
                                  for entry in given), f"new windows given: {given}")
    # The bridge first, completed; then the web view goes to the engine; then its handlers and
    # filters; and only then may the engine go on.
    first = [(i, entry) for i, entry in enumerate(record) if entry.get("view") == "popup"
             and i < index_of(record, "Deferral.Complete")]
    script = next((i for i, entry in first
                   if entry["call"] == "AddScriptToExecuteOnDocumentCreated"), None)
    watched = {"add_WebMessageReceived", "add_WebResourceRequested", "add_NewWindowRequested",
               "add_DocumentTitleChanged", "add_WindowCloseRequested",
               "AddWebResourceRequestedFilterWithRequestSourceKinds"}
    handlers = [(i, entry["call"]) for i, entry in first if entry["call"] in watched]
    given_at = index_of(record, "put_NewWindow")
    check(script is not None and given_at is not None and script < given_at and
          {call for _, call in handlers} == watched and min(handlers)[0] > given_at,
          f"popup set up in the order: script {script}, given {given_at}, handlers {handlers}")
    check(not [entry for entry in calls(record, "Navigate") if entry.get("view")],
          "the host loaded the popup's page itself")
    windows = [entry for entry in record if entry.get("answer") == "popup-window"]
    check(len(windows) == 2, f"popup windows: {windows}")
    if len(windows) == 2:
        shown, closed = windows
        left, top = shown["work_area"][:2]
        # Its page's size, no smaller than the smallest popup, where it asked to be.
        check(shown["exists"] and shown["owned"] and shown["client"] == [300, 150] and
              shown["at"] == [max(left, 10), max(top, 20)], f"the popup's window: {shown}")
        check(shown["title"] == start, f"the title before the page gave one: {shown['title']}")
        check(not closed["exists"], "the popup's window.close() left its window open")
    titles = [entry["title"] for entry in record if entry.get("answer") == "popup-title"]
    check(titles == ["Sign in"], f"titles: {titles}")
    expect_reply(record, 1, None, False, "Command greet not allowed by ACL")
    closed = [entry.get("view") for entry in calls(record, "Controller.Close")]
    check(closed == ["popup", "popup", None], f"web views closed: {closed}")


def windows_folder(variable):
    """A folder of the Wine prefix's user, as the program finds it, on this side."""
    shown = subprocess.run(["wine", "cmd", "/c", f"echo %{variable}%"], capture_output=True,
                           text=True).stdout.strip()
    return unix_path(shown)


def permissions():
    answers_file = os.path.join(windows_folder("APPDATA"), identifier, "permissions.json")
    if os.path.exists(answers_file):
        os.remove(answers_file)
    site = urlsplit(home).hostname
    status, record, _ = run([
        # Another site, even for what the home site may be asked: refused without a prompt.
        {"event": "permission", "uri": "https://elsewhere.example/", "kind": 2},
        # The home site, for what no site is asked (location): refused without a prompt.
        {"event": "permission", "uri": home + "map", "kind": 3},
        {"event": "permission", "uri": home + "call", "kind": 2},
        {"event": "dialog", "press": "Allow"},
        {"event": "wait-for-call", "call": "PermissionDeferral.Complete", "count": 1},
        # Answered before: granted without a prompt.
        {"event": "permission", "uri": home, "kind": 2},
        {"event": "permission", "uri": home, "kind": 1},
        {"event": "dialog", "press": "Deny"},
        {"event": "wait-for-call", "call": "PermissionDeferral.Complete", "count": 2},
        # Closed unanswered: refused this once, and nothing kept.
        {"event": "permission", "uri": home, "kind": 4},
        {"event": "dialog"},
        {"event": "wait-for-call", "call": "PermissionDeferral.Complete", "count": 3},
        {"event": "close"},
    ])
    check(status == 0, f"exit status {status}")
    check(program_errors == [], f"errors: {program_errors}")
    answers = [(entry["state"], entry["deferred"], entry["saves_in_profile"]) for entry in record
               if entry.get("answer") == "permission"]
    check(answers == [(DENY, False, False), (DENY, False, False), (ALLOW, True, False),
                      (ALLOW, False, False), (DENY, True, False), (DENY, True, False)],
          f"answers: {answers}")
    dialogs = [entry for entry in record if entry.get("answer") == "dialog"]
    check(len(dialogs) == 3, f"prompts: {dialogs}")
    asked = ["use your camera", "use your microphone", "show notifications"]
    for dialog, what in zip(dialogs, asked):
        texts = dialog["texts"]
        product = dialog["title"]
        check(f"Allow {site} to {what}?" in texts and
              f"{product} remembers your answer for this site." in texts and
              {"Allow", "Deny"} <= set(texts) and dialog.get("default") == "Deny" and
              dialog.get("pressed", True), f"the prompt: {dialog}")
    kept = None
    if os.path.exists(answers_file):
        with open(answers_file) as file:
            kept = json.load(file)
    check(kept == {"version": 1, "origins": {home_origin: {"camera": "allow",
                                                            "microphone": "deny"}}},
          f"answers kept: {kept}")


def surroundings():
    """The answers file cut short, a file where its folder should be, and Windows naming no
    application data folder: each said, and nothing the user had is changed."""
    folder = os.path.join(windows_folder("APPDATA"), identifier)
    answers_file = os.path.join(folder, "permissions.json")
    camera = {"event": "permission", "uri": home, "kind": 2}
    settled = {"event": "wait-for-call", "call": "PermissionDeferral.Complete", "count": 1}
    allowed = [camera, {"event": "dialog", "press": "Allow"}, settled, {"event": "close"}]

    def said(words):
        return [line for line in program_errors if words in line]

    # Cut short: said once, read as no answers, and kept as it was until an answer replaces it.
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    cut = '{"version": 1, "origins": {"https://'
    write(answers_file, cut)
    status, _, _ = run([camera, {"event": "dialog"}, settled, {"event": "close"}])
    check(status == 0, f"exit status {status}")
    check(len(said("permission answers in")) == 1 and len(program_errors) == 1,
          f"errors: {program_errors}")
    check(read(answers_file) == cut, "the answers file cut short was changed")
    status, _, _ = run(allowed)
    check(json.loads(read(answers_file)) ==
          {"version": 1, "origins": {home_origin: {"camera": "allow"}}},
          f"answers kept: {read(answers_file)}")

    # A file where the folder should be: the answer holds for this run only, and is said so.
    shutil.rmtree(folder)
    write(folder, "not a folder")
    status, record, _ = run(allowed)
    check(status == 0, f"exit status {status}")
    answers = [entry["state"] for entry in record if entry.get("answer") == "permission"]
    check(answers == [ALLOW], f"answers: {answers}")
    check(len(said("the permission answer holds for this run only: cannot write")) == 1,
          f"errors: {program_errors}")
    check(read(folder) == "not a folder", "the file in the folder's place was changed")
    os.remove(folder)

    # Windows naming no roaming, then no local application data folder for the user.
    key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
    for value, word in (("AppData", "roaming"), ("Local AppData", "local")):
        shown = subprocess.run(["wine", "reg", "query", key, "/v", value], capture_output=True,
                               text=True).stdout
        kind, kept = re.search(r"(REG_\w+)\s+(.*\S)", shown).groups()
        subprocess.run(["wine", "reg", "add", key, "/v", value, "/t", kind, "/d", "nowhere",
                        "/f"], capture_output=True)
        try:
            # Refused at once, without a prompt.
            status, record, _ = run([camera, {"event": "close"}])
        finally:
            subprocess.run(["wine", "reg", "add", key, "/v", value, "/t", kind, "/d", kept, "/f"],
                           capture_output=True)
        unnamed = f"Windows names no {word} application data folder for this user"
        if word == "roaming":
            check(status == 0, f"exit status {status}")
            answers = [entry["state"] for entry in record if entry.get("answer") == "permission"]
            check(answers == [DENY], f"answers: {answers}")
            check(said(unnamed + ": permission answers cannot be kept, so pages are refused the "
                       "camera, microphone and notifications") == program_errors and
                  len(program_errors) == 1, f"errors: {program_errors}")
        else:
            check(status == 101, f"exit status {status}")
            check(len(said("cannot place the web engine's data: " + unnamed)) == 1,
                  f"errors: {program_errors}")
    check(not os.path.exists(os.path.join(os.path.dirname(folder), "nowhere")),
          "a folder was made where Windows names none")


def downloads():
    folder = os.path.join(windows_folder("USERPROFILE"), "Downloads")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.startswith("quarterly"):
            os.remove(os.path.join(folder, name))
    engine_choice = "C:\\engine\\choice\\"
    status, record, _ = run([
        # The server's name for it is no file name for Windows: the dialog offers a clean one,
        # and the file keeps the characters that Windows allows, in no code page or in any.
        {"event": "download", "path": engine_choice + "quarterly-季度:report?.pdf",
         "content": "%PDF"},
        {"event": "dialog", "press": "Save"},
        {"event": "dialog", "press": "Close"},
        # Cancelled: nothing saved.
        {"event": "download", "path": engine_choice + "quarterly-cancelled.pdf", "content": "x"},
        {"event": "dialog"},
        # Broken off: what was written goes, and the user is told.
        {"event": "download", "path": engine_choice + "quarterly-broken.pdf", "content": "%P",
         "interrupt": 14},
        {"event": "dialog", "press": "Save"},
        {"event": "dialog", "press": "Close"},
        # A file of that name is there: the user is asked before it is replaced.
        {"event": "download", "path": engine_choice + "quarterly-old.pdf", "content": "new"},
        {"event": "dialog", "press": "Save"},
        {"event": "dialog", "press": "Yes"},
        {"event": "dialog", "press": "Close"},
        {"event": "close"},
    ], before=lambda: write(os.path.join(folder, "quarterly-old.pdf"), "old"))
    check(status == 0, f"exit status {status}")
    check(program_errors == [], f"errors: {program_errors}")
    answers = [(entry["cancel"], entry["handled"], entry["deferred"]) for entry in record
               if entry.get("answer") == "download"]
    check(answers == [(False, True, True), (True, True, True), (False, True, True),
                      (False, True, True)], f"answers: {answers}")
    dialogs = [entry for entry in record if entry.get("answer") == "dialog"]
    check(len(dialogs) == 8, f"dialogs: {dialogs}")
    if len(dialogs) == 8:
        save, saved, cancelled, _, broken, _, replace, _ = dialogs
        check(any("replace" in text for text in replace["texts"]) and replace.get("pressed"),
              f"the question before replacing a file: {replace}")
        check(save["title"] == "Save File" and cancelled["title"] == "Save File",
              f"save dialogs: {save['title']}, {cancelled['title']}")
        check(any(" was saved in " in text for text in saved["texts"]) and
              {"Open", "Show in Folder", "Close"} <= set(saved["texts"]),
              f"the notice of a saved file: {saved}")
        check({"Open", "Show in Folder"}.isdisjoint(broken["texts"]) and "Close" in
              broken["texts"], f"the notice of a failed download: {broken}")
    written = sorted(os.listdir(folder))
    written = [name for name in written if name.startswith("quarterly")]
    offered = [name for name in written if name != "quarterly-old.pdf"]
    check(len(written) == 2 and len(offered) == 1 and ":" not in offered[0] and
          "?" not in offered[0] and "季度" in offered[0] and offered[0].endswith(".pdf"),
          f"files in the download folder: {written}")
    for name, content in zip(offered + ["quarterly-old.pdf"], ["%PDF", "new"]):
        check(read(os.path.join(folder, name)) == content, f"the content of {name}")
    # The engine wrote under a temporary name beside the final one, never under the final one.
    paths = [entry["path"] for entry in calls(record, "Download.put_ResultFilePath")]
    check(len(paths) == 3 and all(not path.endswith(".pdf") and "\\Downloads\\" in path
                                  for path in paths), f"paths given to the engine: {paths}")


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


def windows_variables(*names):
    """The prefix's values of environment variables, as a Windows program sees them."""
    shown = subprocess.run(["wine", "cmd", "/c", "&".join(f"echo %{name}%" for name in names)],
                           capture_output=True, text=True).stdout
    return dict(zip(names, [line.strip() for line in shown.strip().splitlines()]))


def groups():
    """The built-in groups' commands from the app's own page, answered by Windows itself."""
    app_page = APP + "/index.html"
    asked = []

    def ask(command, body):
        asked.append({"event": "frame-message", "frame": "app", "source": app_page,
                      "json": call(command, body, id=len(asked) + 1)})
        return len(asked)

    folders = {name: ask("plugin:path|resolve_directory", {"directory": name}) for name in (
        "home", "appData", "appConfig", "appLocalData", "appCache", "appLog", "document",
        "download", "desktop", "picture", "audio", "video", "template", "public", "font", "temp",
        "resource", "runtime")}
    engine_data = ask("plugin:path|resolve_directory",
                      {"directory": "appLocalData", "path": "EBWebView"})
    lexical = {ask("plugin:path|normalize", {"path": "c:/Users/../Windows/"}): "c:\\Windows\\",
               ask("plugin:path|join", {"paths": ["\\\\files\\team", "a/b", "..\\c"]}):
                   "\\\\files\\team\\a\\c",
               ask("plugin:path|dirname", {"path": "C:\\"}): "C:\\",
               ask("plugin:path|basename", {"path": "D:notes.txt", "ext": ".txt"}): "notes",
               ask("plugin:path|is_absolute", {"path": "C:relative"}): False}
    bundle = ask("plugin:app|bundle_type", {})

    # Images: decoded by Windows, a file's size judged from its header.
    scratch = tempfile.mkdtemp()
    picture = os.path.join(scratch, "café.png")
    with open(picture, "wb") as out:
        out.write(png(2, 1, [255, 0, 0, 255, 0, 0, 255, 128]))
    picture = windows_path(picture)

    def image(command, argument, value):
        made = ask(f"plugin:image|{command}", {argument: value})
        for asked_of_it, offset in (("size", 1000), ("rgba", 2000)):
            asked.append({"event": "frame-message", "frame": "app", "source": app_page,
                          "json": call(f"plugin:image|{asked_of_it}", {"rid": f"$RID:{made}"},
                                       id=made + offset)})
        return made
    images = {
        "png": image("from_bytes", "bytes", list(png(2, 1, [255, 0, 0, 255, 0, 0, 255, 128]))),
        "jpeg": image("from_bytes", "bytes", list(jpeg(16, 8, [76, 85, 255]))),
        "file": image("from_path", "path", picture),
    }
    refused = {
        ask("plugin:image|from_bytes", {"bytes": list(png(9000, 1, [0] * 36000))}):
            "plugin:image|from_bytes: cannot decode the image: at 9000 x 1 pixels it is larger "
            "than an image may be",
        ask("plugin:image|from_bytes", {"bytes": [1, 2, 3]}):
            "plugin:image|from_bytes: cannot decode the image: ",
        ask("plugin:image|from_path", {"path": "C:\\missing.png"}):
            'plugin:image|from_path: cannot read "C:\\missing.png": ',
    }

    # Menus: a bar above the web view, a pop-up menu, and what the user chooses in them.
    ask("plugin:event|listen", {"event": "keel:menu", "handler": 7})
    bar = ask("plugin:menu|new", {"kind": "menu", "items": [
        {"kind": "submenu", "id": "file", "text": "File", "items": [
            {"id": "save", "text": "Save & Close", "accelerator": "CmdOrCtrl+S"},
            {"kind": "check", "id": "wrap", "text": "Wrap"},
            {"kind": "separator"},
            {"kind": "icon", "id": "picture", "text": "Picture", "icon": f"$RID:{images['png']}"},
            {"kind": "predefined", "action": "select_all"},
            {"kind": "predefined", "action": "minimize"}]},
        {"id": "reload", "text": "Reload", "enabled": False}]})
    ask("plugin:menu|set_as_window_menu", {"rid": f"$RID:{bar}"})
    sizes_with_bar = [ask("plugin:window|inner_size", {}), ask("plugin:webview|webview_size", {})]
    menu_play = [
        {"event": "menu-bar"},
        {"event": "choose", "text": "Save && Close\tCtrl+S"},
        {"event": "key", "key": ord("S"), "ctrl": True},
        {"event": "key", "key": ord("T"), "ctrl": True},
        {"event": "choose", "text": "Wrap"},
        {"event": "menu-bar"},
    ]
    # Asked for only now: the pop-up menu takes the keys while it shows.
    popup = ask("plugin:menu|new", {"kind": "menu", "items": [{"id": "first", "text": "First"},
                                                              {"id": "second", "text": "Second"}]})
    popped = ask("plugin:menu|popup", {"rid": f"$RID:{popup}", "at": {"x": 10, "y": 20}})
    menu_play += [
        *asked[popup - 1:],
        {"event": "popup-keys", "keys": [0x28, 0x0D]},
        {"event": "watch-keys"},
        {"event": "choose", "text": "Select All"},
        {"event": "keys-seen", "count": 2},
    ]
    # Tray icons: shown, clicked and taken away again.
    first_tray_ask = len(asked) + 1
    tray_menu = ask("plugin:menu|new", {"kind": "menu", "items": [
        {"id": "show", "text": "Show"}, {"kind": "predefined", "action": "quit"}]})
    ask("plugin:event|listen", {"event": "keel:tray", "handler": 8})
    long_tip = "Corvane " + "\u00e9" * 150
    status_icon = ask("plugin:tray|new", {"id": "status", "tooltip": long_tip,
                                          "icon": f"$RID:{images['png']}",
                                          "menu": f"$RID:{tray_menu}"})
    plain = ask("plugin:tray|new", {"id": "plain", "tooltip": "Plain"})
    two_shown = len(asked)
    hidden = ask("plugin:tray|set_visible", {"rid": f"$RID:{plain}", "visible": False})
    template = ask("plugin:tray|set_icon_as_template", {"rid": f"$RID:{status_icon}",
                                                        "as_template": True})
    tray_asks = asked[first_tray_ask - 1:]
    # Each call is answered in the frame; the menu events and each click are posted there too.
    posted = len(asked) + 4
    removed = ask("plugin:tray|remove_by_id", {"id": "status"})
    menu_play += [
        *tray_asks[:two_shown - first_tray_ask + 1],
        {"event": "tray-icons"},
        *tray_asks[two_shown - first_tray_ask + 1:],
        {"event": "tray-icons"},
        {"event": "taskbar-restart"},
        {"event": "tray-icons"},
        {"event": "tray-click", "button": "left"},
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": posted + 1},
        {"event": "tray-click", "button": "middle"},
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": posted + 2},
        {"event": "tray-click", "button": "right"},
        {"event": "popup-keys", "keys": [0x28, 0x0D]},
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": posted + 3},
        asked[removed - 1],
        {"event": "tray-icons"},
        {"event": "choose", "text": "Minimize"},
        {"event": "window-state"},
    ]
    # Last, as some change the window: every key the program grants its own pages, each asked
    # with no arguments, answers as it does on Linux.
    granted = json.loads(subprocess.run(["wine", builtin_keys], capture_output=True,
                                        text=True).stdout)
    first_granted = len(asked) + 1
    for key in granted:
        ask(key, {})
    menu_play += asked[first_granted - 1:]

    # The per-user installer's record of where it put the program: this program's folder.
    key = rf"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\{identifier}"
    program_folder = windows_path(os.path.dirname(os.path.realpath(program)))
    subprocess.run(["wine", "reg", "add", key, "/v", "InstallLocation", "/t", "REG_SZ", "/d",
                    program_folder, "/f"], capture_output=True)
    try:
        status, record, _ = run([{"event": "frame", "name": "app"}, *asked[:popup - 1],
                                 *menu_play, {"event": "close"}])
    finally:
        subprocess.run(["wine", "reg", "delete", key, "/f"], capture_output=True)
    check(status == 0, f"exit status {status}")
    answers = {message["id"]: message for _, message in replies(record)}

    def answer(id):
        message = answers.get(id, {})
        return json.loads(message["text"]) if message.get("ok") else message.get("text")

    known = windows_variables("USERPROFILE", "APPDATA", "LOCALAPPDATA", "TEMP", "PUBLIC",
                              "WINDIR")
    profile, roaming, local = known["USERPROFILE"], known["APPDATA"], known["LOCALAPPDATA"]
    expected = {
        "home": profile, "appData": rf"{roaming}\{identifier}",
        "appConfig": rf"{roaming}\{identifier}", "appLocalData": rf"{local}\{identifier}",
        "appCache": rf"{local}\{identifier}\cache", "appLog": rf"{local}\{identifier}\logs",
        "document": rf"{profile}\Documents", "download": rf"{profile}\Downloads",
        "desktop": rf"{profile}\Desktop", "picture": rf"{profile}\Pictures",
        "audio": rf"{profile}\Music", "video": rf"{profile}\Videos",
        "template": rf"{roaming}\Microsoft\Windows\Templates", "public": known["PUBLIC"],
        "font": rf"{known['WINDIR']}\Fonts", "temp": known["TEMP"], "resource": program_folder,
    }
    for name, path in expected.items():
        got = answer(folders[name])
        check(isinstance(got, str) and got.lower() == path.lower(),
              f"{name}: {got!r}, expected {path!r}")
    check(answer(folders["runtime"]) ==
          "plugin:path|resolve_directory: not supported on this platform: a runtime folder",
          f"runtime: {answer(folders['runtime'])!r}")
    # The folder the engine was given is the one pages are told of.
    factory = calls(record, "CreateWebViewEnvironmentWithOptionsInternal")
    check(factory and factory[0]["user_data_folder"] == answer(engine_data),
          f"the engine's folder {factory[0]['user_data_folder'] if factory else None!r}, "
          f"the page's {answer(engine_data)!r}")
    for id, value in lexical.items():
        check(answer(id) == value, f"call {id}: {answer(id)!r}, expected {value!r}")
    check(answer(bundle) == "nsis", f"bundle type {answer(bundle)!r}")

    all_replies = replies(record)
    lacking = {}
    for id, key in enumerate(granted, first_granted):
        got = [message for _, message in all_replies if message.get("id") == id]
        check(len(got) == 1, f"{key}: {len(got)} replies")
        if got and not got[0]["ok"] and "not supported on this platform" in got[0]["text"]:
            lacking[key] = got[0]["text"]
    # What Linux refuses too, as it names another desktop's menus.
    check(set(lacking) == {"plugin:menu|set_as_windows_menu_for_nsapp",
                           "plugin:menu|set_as_help_menu_for_nsapp"}, f"unsupported: {lacking}")

    shutil.rmtree(scratch, ignore_errors=True)
    played = {}
    for entry in record:
        if "answer" in entry:
            played.setdefault(entry["answer"], []).append(entry)
    shown = played.get("menu-bar", [])
    check(len(shown) == 2, f"menu bars written down: {shown}")
    if len(shown) == 2:
        file_menu = {"text": "File", "enabled": True, "checked": False, "bitmap": False, "items": [
            {"text": "Save && Close\tCtrl+S", "enabled": True, "checked": False, "bitmap": False},
            {"text": "Wrap", "enabled": True, "checked": False, "bitmap": False},
            {"separator": True},
            {"text": "Picture", "enabled": True, "checked": False, "bitmap": True},
            {"text": "Select All", "enabled": True, "checked": False, "bitmap": False},
            {"text": "Minimize", "enabled": True, "checked": False, "bitmap": False}]}
        reload = {"text": "Reload", "enabled": False, "checked": False, "bitmap": False}
        check(shown[0]["items"] == [file_menu, reload], f"the bar: {shown[0]['items']}")
        # The window grew by the bar: the web view keeps the window definition's size.
        check(shown[0]["client"] == [1100, 800], f"client area with the bar: {shown[0]['client']}")
        check(shown[1]["items"][0]["items"][1]["checked"] is True,
              f"the check item after it was chosen: {shown[1]['items'][0]['items'][1]}")
    for id in sizes_with_bar:
        check(answer(id) == {"width": 1100, "height": 800}, f"call {id}: {answer(id)}")
    check(answer(popped) is None, f"popup: {answer(popped)}")
    chosen = [entry["found"] for entry in played.get("choose", [])]
    check(chosen == [True, True, True, True], f"items found to choose: {chosen}")
    icons_shown = [entry["count"] for entry in played.get("tray-icons", [])]
    check(icons_shown == [2, 1, 1, 0], f"tray icons shown: {icons_shown}")
    restarted = [entry["left"] for entry in played.get("taskbar-restart", [])]
    check(restarted == [0], f"icons left when the taskbar went: {restarted}")
    check(all(entry["clicked"] for entry in played.get("tray-click", [])), "no tray icon clicked")
    clicks = [entry["json"]["payload"]["payload"] for entry in
              calls(record, "Frame.PostWebMessageAsJson") if entry["json"].get("keel_event") and
              entry["json"]["payload"]["event"] == "keel:tray"]
    check([(click["id"], click["type"], click["button"]) for click in clicks] ==
          [("status", "click", "left"), ("status", "click", "middle")] and
          all(set(click["position"]) == {"x", "y"} for click in clicks), f"tray clicks: {clicks}")
    check(answer(hidden) is None and answer(removed) is None, "set_visible or remove_by_id failed")
    check(answer(template) == "plugin:tray|set_icon_as_template: not supported on this platform: "
          "template icons belong to another desktop", f"template: {answer(template)!r}")
    keys = [entry["handled"] for entry in played.get("key", [])]
    check(keys == [True, False], f"keys the menu bar took: {keys}")
    popups = played.get("popup-keys", [])
    check(len(popups) == 2 and [item.get("text") for item in popups[0]["items"]] ==
          ["First", "Second"], f"the pop-up menu: {popups}")
    # The tray's menu, its standard item disabled as it acts on a focused window.
    check(len(popups) == 2 and [(item["text"], item["enabled"]) for item in popups[1]["items"]] ==
          [("Show", True), ("Quit", False)], f"the tray's menu: {popups[1:]}")
    heard = [entry["json"]["payload"]["payload"]["id"] for entry in
             calls(record, "Frame.PostWebMessageAsJson") if entry["json"].get("keel_event") and
             entry["json"]["payload"]["event"] == "keel:menu"]
    check(heard == ["save", "save", "wrap", "first", "show"], f"menu events heard: {heard}")
    pressed = played.get("keys-seen", [{}])[0].get("keys")
    check(pressed and {"key": ord("A"), "ctrl": True} in pressed, f"Select All pressed {pressed}")
    state = played.get("window-state", [{}])[-1]
    check(state.get("iconic") is True, f"after Minimize: {state}")

    sizes = {name: answer(id + 1000) for name, id in images.items()}
    check(sizes == {"png": {"width": 2, "height": 1}, "jpeg": {"width": 16, "height": 8},
                    "file": {"width": 2, "height": 1}}, f"image sizes: {sizes}")
    pixels = {name: answer(id + 2000) for name, id in images.items()}
    for name in ("png", "file"):
        check(pixels[name] == [255, 0, 0, 255, 0, 0, 255, 128], f"{name}: {pixels[name]}")
    red = pixels["jpeg"]
    check(isinstance(red, list) and len(red) == 16 * 8 * 4 and
          all(abs(value - want) <= 3 for i, value in enumerate(red)
              for want in [(255, 0, 0, 255)[i % 4]]), f"jpeg pixels: {red[:8] if red else red}")
    for id, start in refused.items():
        got = answer(id)
        check(isinstance(got, str) and got.startswith(start), f"call {id}: {got!r}")


{"startup": startup, "bridge": bridge, "frame_navigation": frame_navigation,
 "resources": resources, "older_runtime": older_runtime,
 "crashes": crashes, "second_launch": second_launch,
 "closing": closing, "page_commits": page_commits, "browser_exit": browser_exit,
 "failed_loads": failed_loads, "context_menu": context_menu, "groups": groups,
 "popups": popups, "permissions": permissions,
 "downloads": downloads, "surroundings": surroundings}[scenario]()
subprocess.run(["wineserver", "-k"], capture_output=True)
for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
