from harness import *


def frame_navigation():
    app_page = APP + "/index.html"
    _, record, links = run([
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
        # The desktop's answer to 4, while "kept" still shows the page that asked (the answers to
        # 1 and 2 came before it; none goes to 3).
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": 3},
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
