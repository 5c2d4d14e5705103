from harness import *


def startup():
    _, record, _ = run([{"event": "resize", "width": 900, "height": 700},
                        {"event": "dpi-changed", "dpi": 96, "width": 1000, "height": 750},
                        {"event": "close"}])
    factory = calls(record, "CreateWebViewEnvironmentWithOptionsInternal")
    check(len(factory) == 1, f"the environment was made {len(factory)} times")
    if factory:
        check(factory[0]["runtime_kind"] == 1, "a fixed-version folder was not told as one")
        folder = factory[0]["user_data_folder"]
        check(re.fullmatch(r"[A-Za-z]:\\.*\\AppData\\Local\\" + re.escape(identifier) +
                           r"\\EBWebView", folder, re.IGNORECASE) is not None,
              f"user data folder {folder}")
    created = calls(record, "CreateCoreWebView2Controller")
    check(len(created) == 1 and created[0]["parent_is_window"], f"controllers: {created}")
    settings = {entry["call"]: entry["value"] for entry in record
                if entry.get("call", "").startswith("Settings")}
    # As the window definition says: no developer tools, no page zoom by keys, wheel or pinch.
    check(settings == {"Settings.put_IsScriptEnabled": True,
                       "Settings.put_IsWebMessageEnabled": True,
                       "Settings.put_AreDevToolsEnabled": False,
                       "Settings.put_AreDefaultContextMenusEnabled": True,
                       "Settings.put_IsBuiltInErrorPageEnabled": False,
                       "Settings.put_IsZoomControlEnabled": False,
                       "Settings5.put_IsPinchZoomEnabled": False},
          f"settings: {settings}")
    # Before its first page, the web view shows the window's colour: the definition sets none,
    # so white, opaque.
    painted = calls(record, "Controller2.put_DefaultBackgroundColor")
    check([entry["argb"] for entry in painted] == [[255, 255, 255, 255]], f"painted: {painted}")
    navigate = index_of(record, "Navigate")
    check(painted and navigate is not None and index_of(record, painted[0]["call"]) < navigate,
          "the web view was painted after its page was asked for")
    scripts = calls(record, "AddScriptToExecuteOnDocumentCreated")
    check(len(scripts) == 1, f"{len(scripts)} document scripts")
    if scripts:
        text = scripts[0]["script"]
        check("__keel_bridge__" in text and "chrome.webview" in text, "no bridge in the script")
        check(re.search(r'"[0-9a-f]{64}"', text) is not None, "no run key in the script")
        check("plugin:opener|open_url" in text, "no link interception in the script")
        key = re.search(r'"([0-9a-f]{64})"', text)
        with tempfile.NamedTemporaryFile("w", suffix=".js") as file:
            file.write(text)
            file.flush()
            checked = subprocess.run(["node", os.path.join(here, "document_script_check.js"),
                                      file.name, key.group(1) if key else ""],
                                     capture_output=True, text=True)
        check(checked.returncode == 0, "the document script as a page runs it:\n" +
              checked.stdout + checked.stderr)
    for handler in ("add_WebMessageReceived", "add_FrameCreated", "add_WebResourceRequested",
                    "add_NewWindowRequested", "add_ProcessFailed", "add_NavigationCompleted",
                    "add_ContextMenuRequested"):
        check(len(calls(record, handler)) == 1, f"{handler} not called once")
    filters = sorted((entry["uri"], entry["context"], entry["kinds"]) for entry in
                     calls(record, "AddWebResourceRequestedFilterWithRequestSourceKinds"))
    check(filters == [("http://keel.localhost*", 0, 0xFFFFFFFF),
                      ("https://keel.localhost*", 0, 0xFFFFFFFF)], f"filters: {filters}")
    check(not calls(record, "AddWebResourceRequestedFilter"), "the deprecated filter was used")
    # The web view fills the client area: when it opens, when the window is resized and when
    # it moves to a monitor of another DPI.
    bounds = calls(record, "Controller.put_Bounds")
    check(bounds and bounds[0]["bounds"] == [0, 0, 1100, 800], f"bounds: {bounds}")
    for change in ("resize", "dpi-changed"):
        at = next((i for i, entry in enumerate(record) if entry.get("answer") == change), None)
        last = [entry["bounds"] for entry in record[:at] if entry.get("call") ==
                "Controller.put_Bounds"] if at is not None else []
        check(at is not None and last and last[-1] == record[at]["client"],
              f"after {change}: bounds {last[-1:]} for client {record[at]['client'] if at else None}")
    check(calls(record, "Controller.MoveFocus") and all(
        entry["reason"] == 0 for entry in calls(record, "Controller.MoveFocus")),
        "the page did not get the window's focus")
    check(calls(record, "Controller.put_IsVisible") == [
        {"call": "Controller.put_IsVisible", "value": True}], "not made visible")
    navigations = calls(record, "Navigate")
    check([entry["uri"] for entry in navigations] == [home], f"navigations: {navigations}")
    navigate = index_of(record, "Navigate")
    for before in ("AddScriptToExecuteOnDocumentCreated", "add_WebMessageReceived",
                   "add_WebResourceRequested", "add_NewWindowRequested"):
        at = index_of(record, before)
        check(at is not None and navigate is not None and at < navigate,
              f"{before} came after the navigation")
    check(calls(record, "Controller.Close"), "the web view was not closed with its window")
