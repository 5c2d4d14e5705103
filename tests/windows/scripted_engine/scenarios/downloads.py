from harness import *


def downloads():
    folder = os.path.join(windows_folder("USERPROFILE"), "Downloads")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.startswith("quarterly"):
            os.remove(os.path.join(folder, name))
    engine_choice = "C:\\engine\\choice\\"
    _, record, _ = run([
        # The server's name for it is no file name for Windows: the dialog offers a clean one,
        # and the file keeps the characters that Windows allows, in no code page or in any.
        {"event": "download", "path": engine_choice + "quarterly-季度:report?.pdf",
         "content": "%PDF"},
        {"event": "dialog", "press": "Save"},
        {"event": "dialog", "press": "Close"},
        # Cancelled: nothing saved.
        {"event": "download", "path": engine_choice + "quarterly-cancelled.pdf", "content": "x"},
        {"event": "dialog"},
        # Broken off: what was written goes, and the user is told.
        {"event": "download", "path": engine_choice + "quarterly-broken.pdf", "content": "%P",
         "interrupt": 14},
        {"event": "dialog", "press": "Save"},
        {"event": "dialog", "press": "Close"},
        # A file of that name is there: the user is asked before it is replaced.
        {"event": "download", "path": engine_choice + "quarterly-old.pdf", "content": "new"},
        {"event": "dialog", "press": "Save"},
        {"event": "dialog", "press": "Yes"},
        {"event": "dialog", "press": "Close"},
        {"event": "close"},
    ], before=lambda: write(os.path.join(folder, "quarterly-old.pdf"), "old"))
    answers = [(entry["cancel"], entry["handled"], entry["deferred"]) for entry in record
               if entry.get("answer") == "download"]
    check(answers == [(False, True, True), (True, True, True), (False, True, True),
                      (False, True, True)], f"answers: {answers}")
    dialogs = [entry for entry in record if entry.get("answer") == "dialog"]
    check(len(dialogs) == 8, f"dialogs: {dialogs}")
    if len(dialogs) == 8:
        save, saved, cancelled, _, broken, _, replace, _ = dialogs
        check(any("replace" in text for text in replace["texts"]) and replace.get("pressed"),
              f"the question before replacing a file: {replace}")
        check(save["title"] == "Save File" and cancelled["title"] == "Save File",
              f"save dialogs: {save['title']}, {cancelled['title']}")
        check(any(" was saved in " in text for text in saved["texts"]) and
              {"Open", "Show in Folder", "Close"} <= set(saved["texts"]),
              f"the notice of a saved file: {saved}")
        check({"Open", "Show in Folder"}.isdisjoint(broken["texts"]) and "Close" in
              broken["texts"], f"the notice of a failed download: {broken}")
    written = sorted(os.listdir(folder))
    written = [name for name in written if name.startswith("quarterly")]
    offered = [name for name in written if name != "quarterly-old.pdf"]
    check(len(written) == 2 and len(offered) == 1 and ":" not in offered[0] and
          "?" not in offered[0] and "季度" in offered[0] and offered[0].endswith(".pdf"),
          f"files in the download folder: {written}")
    for name, content in zip(offered + ["quarterly-old.pdf"], ["%PDF", "new"]):
        check(read(os.path.join(folder, name)) == content, f"the content of {name}")
    # The engine wrote under a temporary name beside the final one, never under the final one.
    paths = [entry["path"] for entry in calls(record, "Download.put_ResultFilePath")]
    check(len(paths) == 3 and all(not path.endswith(".pdf") and "\\Downloads\\" in path
                                  for path in paths), f"paths given to the engine: {paths}")
