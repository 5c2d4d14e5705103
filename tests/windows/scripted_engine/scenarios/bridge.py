from harness import *


def bridge():
    home_page = home
    app_page = APP + "/index.html"
    _, record, links = run([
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
        # The desktop's answer to 11, before its frame goes: the iframes' 15th reply or event.
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": 15},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "file:///C:/windows/win.ini"}, id=12)},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "mailto:late@example.com"}, id=13),
         "destroy": True},
        {"event": "close"},
    ], links_expected=2, quiet=False)
    # The messages without this run's key are said, and nothing else.
    check(program_errors and all(line.startswith(
        "keel: discarded a command request without this run's key from ")
        for line in program_errors), f"errors: {program_errors}")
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
