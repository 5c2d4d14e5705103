from harness import *


def closing_midway_loads_and_answers_nothing():
    # The window closes while its web view is being made: the engine ends that with E_ABORT.
    _, record, _ = run([{"event": "close-while-creating"}])
    check({"answer": "controller", "result": "E_ABORT"} in record, "the engine did not abort")
    check(not calls(record, "Navigate"), "a page was loaded in a window that had closed")

    # The window closes between a call and the desktop's answer, which then has no one to go to.
    app_page = APP + "/index.html"
    _, record, links = run([
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "mailto:closing@example.com"}, id=1),
         "close": True},
    ], links_expected=1)
    check(links == ["mailto:closing@example.com"], f"links opened: {links}")
    expect_no_reply(record, 1)
