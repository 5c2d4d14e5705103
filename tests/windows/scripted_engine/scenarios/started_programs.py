from harness import *


def started_programs():
    """A program that this one starts sees the engine's variable as the user set it, and never
    the fixed runtime folder that this program's configuration names."""
    variable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER="
    app_page = APP + "/index.html"
    script = [
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:opener|open_url", {"url": "https://example.com/started"}, id=1)},
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": 1},
        {"event": "close"},
    ]
    # Where the engine is named: by the user's environment, or by the configuration alone; and
    # how many values of the variable the started program sees.
    for fixed_folder, values in ((False, 1), (True, 0)):
        _, record, links = run(script, links_expected=1, fixed_folder=fixed_folder)
        where = "configured" if fixed_folder else "the user's"
        check(links == ["https://example.com/started"], f"{where}: links opened: {links}")
        expect_reply(record, 1, "app", True, "null")
        seen = [line for line in started_environment if line.startswith(variable)]
        check(len(seen) == values, f"{where}: the started program saw {started_environment}")
