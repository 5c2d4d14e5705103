from harness import *


def permissions():
    answers_file = os.path.join(windows_folder("APPDATA"), identifier, "permissions.json")
    if os.path.exists(answers_file):
        os.remove(answers_file)
    site = urlsplit(home).hostname
    _, record, _ = run([
        # Another site, even for what the home site may be asked: refused without a prompt.
        {"event": "permission", "uri": "https://elsewhere.example/", "kind": 2},
        # The home site, for what no site is asked (location): refused without a prompt.
        {"event": "permission", "uri": home + "map", "kind": 3},
        {"event": "permission", "uri": home + "call", "kind": 2},
        {"event": "dialog", "press": "Allow"},
        {"event": "wait-for-call", "call": "PermissionDeferral.Complete", "count": 1},
        # Answered before: granted without a prompt.
        {"event": "permission", "uri": home, "kind": 2},
        {"event": "permission", "uri": home, "kind": 1},
        {"event": "dialog", "press": "Deny"},
        {"event": "wait-for-call", "call": "PermissionDeferral.Complete", "count": 2},
        # Closed unanswered: refused this once, and nothing kept.
        {"event": "permission", "uri": home, "kind": 4},
        {"event": "dialog"},
        {"event": "wait-for-call", "call": "PermissionDeferral.Complete", "count": 3},
        {"event": "close"},
    ])
    answers = [(entry["state"], entry["deferred"], entry["saves_in_profile"]) for entry in record
               if entry.get("answer") == "permission"]
    check(answers == [(DENY, False, False), (DENY, False, False), (ALLOW, True, False),
                      (ALLOW, False, False), (DENY, True, False), (DENY, True, False)],
          f"answers: {answers}")
    dialogs = [entry for entry in record if entry.get("answer") == "dialog"]
    check(len(dialogs) == 3, f"prompts: {dialogs}")
    asked = ["use your camera", "use your microphone", "show notifications"]
    for dialog, what in zip(dialogs, asked):
        texts = dialog["texts"]
        product = dialog["title"]
        check(f"Allow {site} to {what}?" in texts and
              f"{product} remembers your answer for this site." in texts and
              {"Allow", "Deny"} <= set(texts) and dialog.get("default") == "Deny" and
              dialog.get("pressed", True), f"the prompt: {dialog}")
    kept = None
    if os.path.exists(answers_file):
        with open(answers_file) as file:
            kept = json.load(file)
    check(kept == {"version": 1, "origins": {home_origin: {"camera": "allow",
                                                            "microphone": "deny"}}},
          f"answers kept: {kept}")
