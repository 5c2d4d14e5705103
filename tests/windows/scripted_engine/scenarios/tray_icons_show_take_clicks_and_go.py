from harness import *


def tray_icons_show_take_clicks_and_go():
    """Tray icons from the app's own page: shown in the notification area, hidden, shown again
    after the taskbar restarts, clicked with each button (the right one opens the icon's menu),
    and taken away."""
    page = AppPage()
    icon = page.ask("plugin:image|from_bytes",
                    {"bytes": list(png(2, 1, [255, 0, 0, 255, 0, 0, 255, 128]))})
    tray_menu = page.ask("plugin:menu|new", {"kind": "menu", "items": [
        {"id": "show", "text": "Show"}, {"kind": "predefined", "action": "quit"}]})
    page.ask("plugin:event|listen", {"event": "keel:menu", "handler": 7})
    page.ask("plugin:event|listen", {"event": "keel:tray", "handler": 8})
    long_tip = "Corvane " + "\u00e9" * 150
    status = page.ask("plugin:tray|new", {"id": "status", "tooltip": long_tip,
                                          "icon": f"$RID:{icon}", "menu": f"$RID:{tray_menu}"})
    plain = page.ask("plugin:tray|new", {"id": "plain", "tooltip": "Plain"})
    script = [{"event": "frame", "name": "app"}, *page.take(), {"event": "tray-icons"}]
    page.ask("plugin:tray|set_visible", {"rid": f"$RID:{plain}", "visible": False},
             expect=lambda got: got is None)
    page.ask("plugin:tray|set_icon_as_template", {"rid": f"$RID:{status}", "as_template": True},
             expect="plugin:tray|set_icon_as_template: not supported on this platform: template "
                    "icons belong to another desktop")
    script += [*page.take(), {"event": "tray-icons"}, {"event": "taskbar-restart"},
               {"event": "tray-icons"}]
    # Each call is answered in the frame; each click, and the menu's choice, is posted there too.
    posted = len(page.asked)
    page.ask("plugin:tray|remove_by_id", {"id": "status"}, expect=lambda got: got is None)
    script += [
        {"event": "tray-click", "button": "left"},
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": posted + 1},
        {"event": "tray-click", "button": "middle"},
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": posted + 2},
        {"event": "tray-click", "button": "right"},
        {"event": "popup-keys", "keys": [0x28, 0x0D]},
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": posted + 3},
        *page.take(),
        {"event": "tray-icons"},
        {"event": "close"},
    ]

    _, record, _ = run(script)
    page.check_answers(record)
    icons_shown = [entry["count"] for entry in played(record, "tray-icons")]
    check(icons_shown == [2, 1, 1, 0], f"tray icons shown: {icons_shown}")
    restarted = [entry["left"] for entry in played(record, "taskbar-restart")]
    check(restarted == [0], f"icons left when the taskbar went: {restarted}")
    check(all(entry["clicked"] for entry in played(record, "tray-click")), "no tray icon clicked")
    clicks = posted_events(record, "keel:tray")
    check([(click["id"], click["type"], click["button"]) for click in clicks] ==
          [("status", "click", "left"), ("status", "click", "middle")] and
          all(set(click["position"]) == {"x", "y"} for click in clicks), f"tray clicks: {clicks}")
    # The tray's menu, its standard item disabled as it acts on a focused window.
    popups = played(record, "popup-keys")
    check(len(popups) == 1 and [(item["text"], item["enabled"]) for item in popups[0]["items"]] ==
          [("Show", True), ("Quit", False)], f"the tray's menu: {popups}")
    heard = [event["id"] for event in posted_events(record, "keel:menu")]
    check(heard == ["show"], f"menu events heard: {heard}")
