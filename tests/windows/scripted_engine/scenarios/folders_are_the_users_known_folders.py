from harness import *


def folders_are_the_users_known_folders():
    """The path group from the app's own page: the user's Known Folders and the app's folders
    below them, Windows path syntax, and the bundle type the installer's record gives."""
    known = windows_variables("USERPROFILE", "APPDATA", "LOCALAPPDATA", "TEMP", "PUBLIC",
                              "WINDIR")
    profile, roaming, local = known["USERPROFILE"], known["APPDATA"], known["LOCALAPPDATA"]
    program_folder = windows_path(os.path.dirname(os.path.realpath(program)))
    page = AppPage()

    def folder(name, path):
        page.ask("plugin:path|resolve_directory", {"directory": name},
                 expect=lambda got: isinstance(got, str) and got.lower() == path.lower())
    folder("home", profile)
    folder("appData", rf"{roaming}\{identifier}")
    folder("appConfig", rf"{roaming}\{identifier}")
    folder("appLocalData", rf"{local}\{identifier}")
    folder("appCache", rf"{local}\{identifier}\cache")
    folder("appLog", rf"{local}\{identifier}\logs")
    folder("document", rf"{profile}\Documents")
    folder("download", rf"{profile}\Downloads")
    folder("desktop", rf"{profile}\Desktop")
    folder("picture", rf"{profile}\Pictures")
    folder("audio", rf"{profile}\Music")
    folder("video", rf"{profile}\Videos")
    folder("template", rf"{roaming}\Microsoft\Windows\Templates")
    folder("public", known["PUBLIC"])
    folder("font", rf"{known['WINDIR']}\Fonts")
    folder("temp", known["TEMP"])
    folder("resource", program_folder)
    page.ask("plugin:path|resolve_directory", {"directory": "runtime"},
             expect="plugin:path|resolve_directory: not supported on this platform: a runtime "
                    "folder")
    engine_data = page.ask("plugin:path|resolve_directory",
                           {"directory": "appLocalData", "path": "EBWebView"})

    page.ask("plugin:path|normalize", {"path": "c:/Users/../Windows/"}, expect="c:\\Windows\\")
    page.ask("plugin:path|join", {"paths": ["\\\\files\\team", "a/b", "..\\c"]},
             expect="\\\\files\\team\\a\\c")
    page.ask("plugin:path|dirname", {"path": "C:\\"}, expect="C:\\")
    page.ask("plugin:path|basename", {"path": "D:notes.txt", "ext": ".txt"}, expect="notes")
    page.ask("plugin:path|is_absolute", {"path": "C:relative"}, expect=False)
    # The per-user installer's record of where it put the program: this program's folder.
    page.ask("plugin:app|bundle_type", {}, expect="nsis")

    key = rf"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\{identifier}"
    subprocess.run(["wine", "reg", "add", key, "/v", "InstallLocation", "/t", "REG_SZ", "/d",
                    program_folder, "/f"], capture_output=True)
    try:
        _, record, _ = run([{"event": "frame", "name": "app"}, *page.take(), {"event": "close"}])
    finally:
        subprocess.run(["wine", "reg", "delete", key, "/f"], capture_output=True)
    page.check_answers(record)
    # The folder the engine was given is the one pages are told of.
    factory = calls(record, "CreateWebViewEnvironmentWithOptionsInternal")
    told = page.answer(record, engine_data)
    check(factory and factory[0]["user_data_folder"] == told,
          f"the engine's folder {factory[0]['user_data_folder'] if factory else None!r}, "
          f"the page's {told!r}")
