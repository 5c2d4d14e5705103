from harness import *

PERSONALIZE = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"


def dark_mode():
    """The window follows the theme the user chose for programs: the page is told it, and the
    title bar takes it (which only Windows 10 20H1 and later draw; elsewhere, as under Wine, the
    call changes nothing and harms nothing), also when the user changes it while it runs."""
    app_page = APP + "/index.html"
    cases = [("0", "dark"), ("1", "light"), (None, "light")]  # AppsUseLightTheme: the theme
    for light, theme in cases:
        if light is None:
            subprocess.run(["wine", "reg", "delete", PERSONALIZE, "/v", "AppsUseLightTheme", "/f"],
                           capture_output=True)
        else:
            subprocess.run(["wine", "reg", "add", PERSONALIZE, "/v", "AppsUseLightTheme", "/t",
                            "REG_DWORD", "/d", light, "/f"], capture_output=True)
        _, record, _ = run([
            {"event": "frame", "name": "app"},
            {"event": "frame-message", "frame": "app", "source": app_page,
             "json": call("plugin:window|theme", {}, id=1)},
            {"event": "setting-change", "area": "ImmersiveColorSet"},
            {"event": "close"},
        ])
        expect_reply(record, 1, "app", True, json.dumps(theme))
    subprocess.run(["wine", "reg", "delete", PERSONALIZE, "/v", "AppsUseLightTheme", "/f"],
                   capture_output=True)
