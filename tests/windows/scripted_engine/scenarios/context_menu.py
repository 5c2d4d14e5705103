from harness import *


def context_menu():
    app_page = APP + "/index.html"
    _, record, _ = run([
        {"event": "context-menu", "items": [
            {"name": "back"}, {"kind": 3}, {"name": "openLinkInNewWindow"},
            {"name": "saveLinkAs"}, {"name": "copyLinkLocation"}, {"kind": 3},
            {"name": "inspectElement"},
            {"name": "more", "kind": 4, "children": [{"name": "saveImageAs"},
                                                     {"name": "copyImage"}]}]},
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("plugin:webview|internal_toggle_devtools", {}, id=1)},
        {"event": "close"},
    ])
    menus = [entry["items"] for entry in record if entry.get("answer") == "context-menu"]
    check(menus == [["back", "-", "copyLinkLocation", "-", {"more": ["copyImage"]}]],
          f"the menu left: {menus}")
    # This build's window definition keeps the developer tools off.
    expect_reply(record, 1, "app", False,
                 'plugin:webview|internal_toggle_devtools: the developer tools of web view '
                 '"main" are switched off')
    check(not calls(record, "OpenDevToolsWindow"), "the developer tools were opened")
