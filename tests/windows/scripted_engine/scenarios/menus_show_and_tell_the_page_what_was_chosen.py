from harness import *


def menus_show_and_tell_the_page_what_was_chosen():
    """A menu bar above the web view and a pop-up menu, chosen from by mouse and keys, each choice
    told to the page; then every command the program grants its own pages, which answers as it
    does on Linux."""
    page = AppPage()
    icon = page.ask("plugin:image|from_bytes",
                    {"bytes": list(png(2, 1, [255, 0, 0, 255, 0, 0, 255, 128]))})
    page.ask("plugin:event|listen", {"event": "keel:menu", "handler": 7})
    bar = page.ask("plugin:menu|new", {"kind": "menu", "items": [
        {"kind": "submenu", "id": "file", "text": "File", "items": [
            {"id": "save", "text": "Save & Close", "accelerator": "CmdOrCtrl+S"},
            {"kind": "check", "id": "wrap", "text": "Wrap"},
            {"kind": "separator"},
            {"kind": "icon", "id": "picture", "text": "Picture", "icon": f"$RID:{icon}"},
            {"kind": "predefined", "action": "select_all"},
            {"kind": "predefined", "action": "minimize"}]},
        {"id": "reload", "text": "Reload", "enabled": False}]})
    page.ask("plugin:menu|set_as_window_menu", {"rid": f"$RID:{bar}"})
    # The window grew by the bar: the web view keeps the window definition's size.
    page.ask("plugin:window|inner_size", {}, expect={"width": 1100, "height": 800})
    page.ask("plugin:webview|webview_size", {}, expect={"width": 1100, "height": 800})
    script = [
        {"event": "frame", "name": "app"}, *page.take(),
        {"event": "menu-bar"},
        {"event": "choose", "text": "Save && Close\tCtrl+S"},
        {"event": "key", "key": ord("S"), "ctrl": True},
        {"event": "key", "key": ord("T"), "ctrl": True},
        {"event": "choose", "text": "Wrap"},
        {"event": "menu-bar"},
    ]
    # Asked for only now: the pop-up menu takes the keys while it shows.
    popup = page.ask("plugin:menu|new", {"kind": "menu", "items": [
        {"id": "first", "text": "First"}, {"id": "second", "text": "Second"}]})
    page.ask("plugin:menu|popup", {"rid": f"$RID:{popup}", "at": {"x": 10, "y": 20}},
             expect=lambda got: got is None)
    script += [
        *page.take(),
        {"event": "popup-keys", "keys": [0x28, 0x0D]},
        {"event": "watch-keys"},
        {"event": "choose", "text": "Select All"},
        {"event": "keys-seen", "count": 2},
        {"event": "choose", "text": "Minimize"},
        {"event": "window-state"},
    ]
    # Last, as some change the window: every key the program grants its own pages, each asked
    # with no arguments. Linux refuses the same two, as they name another desktop's menus.
    granted = json.loads(subprocess.run(["wine", builtin_keys], capture_output=True,
                                        text=True).stdout)
    first_granted = len(page.asked) + 1
    for key in granted:
        page.ask(key, {})
    script += [*page.take(), {"event": "close"}]

    _, record, _ = run(script)
    page.check_answers(record)
    lacking = {}
    for id, key in enumerate(granted, first_granted):
        got = [message for _, message in replies(record) if message.get("id") == id]
        check(len(got) == 1, f"{key}: {len(got)} replies")
        if got and not got[0]["ok"] and "not supported on this platform" in got[0]["text"]:
            lacking[key] = got[0]["text"]
    check(set(lacking) == {"plugin:menu|set_as_windows_menu_for_nsapp",
                           "plugin:menu|set_as_help_menu_for_nsapp"}, f"unsupported: {lacking}")

    shown = played(record, "menu-bar")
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
        check(shown[0]["client"] == [1100, 800], f"client area with the bar: {shown[0]['client']}")
        check(shown[1]["items"][0]["items"][1]["checked"] is True,
              f"the check item after it was chosen: {shown[1]['items'][0]['items'][1]}")
    chosen = [entry["found"] for entry in played(record, "choose")]
    check(chosen == [True, True, True, True], f"items found to choose: {chosen}")
    keys = [entry["handled"] for entry in played(record, "key")]
    check(keys == [True, False], f"keys the menu bar took: {keys}")
    popups = played(record, "popup-keys")
    check(len(popups) == 1 and [item.get("text") for item in popups[0]["items"]] ==
          ["First", "Second"], f"the pop-up menu: {popups}")
    heard = [event["id"] for event in posted_events(record, "keel:menu")]
    check(heard == ["save", "save", "wrap", "first"], f"menu events heard: {heard}")
    pressed = (played(record, "keys-seen") or [{}])[0].get("keys")
    check(pressed and {"key": ord("A"), "ctrl": True} in pressed, f"Select All pressed {pressed}")
    state = (played(record, "window-state") or [{}])[-1]
    check(state.get("iconic") is True, f"after Minimize: {state}")
