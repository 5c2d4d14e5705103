from harness import *


def close_before_window():
    """Every web view is closed while its window is still whole, however the window goes: the
    engine wants its parent window when it closes."""
    app_page = APP + "/index.html"

    def ask(id, command, body):
        return {"event": "frame-message", "frame": "app", "source": app_page,
                "json": call(command, body, id=id)}
    popup = [{"event": "new-window", "uri": "https://example.com/popup"},
             {"event": "wait-for-call", "call": "Deferral.Complete", "count": 1}]
    quit_menu = [
        {"event": "frame", "name": "app"},
        ask(1, "plugin:menu|new", {"kind": "menu", "items": [
            {"kind": "submenu", "id": "file", "text": "File",
             "items": [{"kind": "predefined", "action": "quit"}]}]}),
        ask(2, "plugin:menu|set_as_window_menu", {"rid": "$RID:1"}),
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": 2},
    ]
    cases = {  # how the windows go: the web views closed, in order (None: the main window's)
        "the user closes the last window": ([{"event": "close"}], [None]),
        "a popup's page calls window.close()":
            (popup + [{"event": "popup-close"},
                      {"event": "wait-for-call", "call": "Controller.Close", "count": 1},
                      {"event": "close"}], ["popup", None]),
        "a popup goes with its opener": (popup + [{"event": "close"}], ["popup", None]),
        "Quit from the menu bar": (quit_menu + popup + [{"event": "choose", "text": "Quit"}],
                                   ["popup", None]),
    }
    for name, (script, expected) in cases.items():
        _, record, _ = run(script)
        closed = calls(record, "Controller.Close")
        check([entry.get("view") for entry in closed] == expected,
              f"{name}: web views closed {closed}")
        check(all(entry["parent_whole"] for entry in closed),
              f"{name}: closed once its window was being destroyed: {closed}")
