from harness import *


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
        _, record, _ = run([{"event": "frame", "name": "app"}, *asked[:popup - 1],
                            *menu_play, {"event": "close"}])
    finally:
        subprocess.run(["wine", "reg", "delete", key, "/f"], capture_output=True)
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
