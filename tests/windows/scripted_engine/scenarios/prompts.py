from harness import *


def prompts():
    """Questions asked while one is open wait for it: one dialog at a time, in the order asked."""
    answers_file = os.path.join(windows_folder("APPDATA"), identifier, "permissions.json")
    site = urlsplit(home).hostname
    folder = os.path.join(windows_folder("USERPROFILE"), "Downloads")
    os.makedirs(folder, exist_ok=True)
    permission = "PermissionDeferral.Complete"
    download = "DownloadDeferral.Complete"
    # What comes at once, and each dialog as it shows: its title or question, the button, and
    # the engine's call that tells it was answered.
    cases = [
        ("two permissions",
         [{"event": "permission", "uri": home, "kind": 2},
          {"event": "permission", "uri": home, "kind": 1}],
         [(f"Allow {site} to use your camera?", "Allow", permission),
          (f"Allow {site} to use your microphone?", "Deny", permission)]),
        ("a permission and a download",
         [{"event": "permission", "uri": home, "kind": 4},
          {"event": "download", "path": "C:\\engine\\prompted.txt", "content": "x"}],
         [(f"Allow {site} to show notifications?", "Deny", permission),
          ("Save File", None, download)]),
        ("a download and a permission",
         [{"event": "download", "path": "C:\\engine\\prompted.txt", "content": "x"},
          {"event": "permission", "uri": home, "kind": 2}],
         [("Save File", None, download),
          (f"Allow {site} to use your camera?", "Deny", permission)]),
    ]
    for name, asked, expected in cases:
        if os.path.exists(answers_file):
            os.remove(answers_file)
        answering = []
        for _, press, settled in expected:
            answering.append({"event": "dialog", "press": press} if press else {"event": "dialog"})
            # The next dialog is looked for once this one has gone.
            answering.append({"event": "wait-for-call", "call": settled,
                              "count": sum(1 for entry in answering
                                           if entry.get("call") == settled) + 1})
        _, record, _ = run(asked + answering + [{"event": "close"}])
        shown = [entry for entry in record if entry.get("answer") == "dialog"]
        seen = [(dialog["title"] if dialog["title"] == "Save File" else
                 next((text for text in dialog["texts"] if text.startswith("Allow ")), None))
                for dialog in shown]
        check(seen == [what for what, _, _ in expected], f"{name}: dialogs in order {seen}")
        check(all(dialog["open"] == 1 for dialog in shown),
              f"{name}: dialogs open at once: {[dialog['open'] for dialog in shown]}")
    for name in os.listdir(folder):
        check(not name.startswith("prompted"), f"a download saved unasked: {name}")
