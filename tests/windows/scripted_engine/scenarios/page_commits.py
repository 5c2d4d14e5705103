from harness import *


def page_commits():
    app_page = APP + "/index.html"
    other = home + "other"

    def emit(id, n):
        return {"event": "frame-message", "frame": "app", "source": app_page,
                "json": call("plugin:event|emit", {"event": "ping", "payload": {"n": n}}, id=id)}

    _, record, _ = run([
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
    events = [(entry["frame"], entry["json"]["id"], entry["json"]["payload"]["payload"])
              for entry in calls(record, "Frame.PostWebMessageAsJson")
              if entry["json"].get("keel_event")]
    check(events == [("app", 7, {"n": 1})], f"events: {events}")
    expect_reply(record, 2, "app", True, "null")
    expect_reply(record, 3, "app", True, "null")
