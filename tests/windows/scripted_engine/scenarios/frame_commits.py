from harness import *


def frame_commits():
    app_page = APP + "/index.html"

    def emit(id, n):
        return {"event": "frame-message", "frame": "app", "source": app_page,
                "json": call("plugin:event|emit", {"event": "ping", "payload": {"n": n}}, id=id)}

    _, record, _ = run([
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:event|listen", {"event": "ping", "handler": 7}, id=1)},
        # Navigations that start and never commit: a download from another host, an answer
        # with no content. The frame's document stays, and so do its calls and listeners.
        {"event": "frame-navigate", "frame": "app", "uri": "https://files.example.com/report.pdf",
         "commits": False},
        emit(2, 1),
        {"event": "frame-navigate", "frame": "app", "uri": APP + "/nothing", "commits": False},
        emit(3, 2),
        # A new document commits: the one that listened has gone.
        {"event": "frame-navigate", "frame": "app", "uri": APP + "/next.html"},
        emit(4, 3),
        {"event": "close"},
    ])
    listened = [(where, message["ok"]) for where, message in replies(record)
                if message.get("id") == 1]
    check(listened == [("app", True)], f"listening: {listened}")
    expect_reply(record, 2, "app", True, "null")
    expect_reply(record, 3, "app", True, "null")
    expect_reply(record, 4, "app", True, "null")
    events = [(entry["frame"], entry["json"]["id"], entry["json"]["payload"]["payload"])
              for entry in calls(record, "Frame.PostWebMessageAsJson")
              if entry["json"].get("keel_event")]
    check(events == [("app", 7, {"n": 1}), ("app", 7, {"n": 2})], f"events: {events}")
