from harness import *


def download_cut_short():
    """A download that ends with fewer bytes than its server declared broke off, though the
    engine calls it complete: nothing of it is kept and the user is told, as on Linux. One of
    the whole length is saved."""
    folder = os.path.join(windows_folder("USERPROFILE"), "Downloads")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.startswith("declared"):
            os.remove(os.path.join(folder, name))
    engine_choice = "C:\\engine\\choice\\"
    _, record, _ = run([
        {"event": "download", "path": engine_choice + "declared-short.pdf", "content": "%P",
         "length": 4},
        {"event": "dialog", "press": "Save"},
        {"event": "dialog", "press": "Close"},
        {"event": "download", "path": engine_choice + "declared-whole.pdf", "content": "%PDF",
         "length": 4},
        {"event": "dialog", "press": "Save"},
        {"event": "dialog", "press": "Close"},
        {"event": "close"},
    ])
    dialogs = [entry for entry in record if entry.get("answer") == "dialog"]
    check(len(dialogs) == 4, f"dialogs: {dialogs}")
    if len(dialogs) == 4:
        _, short, _, whole = dialogs
        check(not any(" was saved in " in text for text in short["texts"]) and
              {"Open", "Show in Folder"}.isdisjoint(short["texts"]),
              f"the notice of the download cut short: {short}")
        check(any(" was saved in " in text for text in whole["texts"]),
              f"the notice of the whole download: {whole}")
    written = sorted(name for name in os.listdir(folder) if name.startswith("declared"))
    check(written == ["declared-whole.pdf"], f"files in the download folder: {written}")
