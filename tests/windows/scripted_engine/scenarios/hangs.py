from harness import *

RENDER_PROCESS_UNRESPONSIVE = 2


def hangs():
    unresponsive = {"event": "process-failed", "kind": RENDER_PROCESS_UNRESPONSIVE}
    _, record, _ = run([
        *announce(home),
        # A busy page: the engine says so every few seconds while it lasts.
        unresponsive,
        unresponsive,
        {"event": "message", "source": home, "json": call("greet", {"name": "Ada"}, id=1)},
        # The third report in a row is a sustained hang: the user is asked, and may wait.
        unresponsive,
        {"event": "dialog", "press": "Wait"},
        # Processes the engine restarts itself change nothing.
        *[{"event": "process-failed", "kind": kind} for kind in range(4, 10)],
        unresponsive,
        unresponsive,
        unresponsive,
        {"event": "dialog", "press": "Reload"},
        {"event": "wait-for-call", "call": "Reload", "count": 1},
        {"event": "close"},
    ])
    dialogs = [entry for entry in record if entry.get("answer") == "dialog"]
    check(len(dialogs) == 2 and all("This page is not responding" in dialog["texts"] and
                                    dialog.get("default") == "Wait" and dialog.get("pressed")
                                    for dialog in dialogs), f"questions: {dialogs}")
    reloads = [i for i, entry in enumerate(record) if entry.get("call") == "Reload"]
    asked = [i for i, entry in enumerate(record) if entry.get("answer") == "dialog"]
    # Reloaded once, and only when the user said so.
    check(len(reloads) == 1 and len(asked) == 2 and reloads[0] > asked[1],
          f"reloads at {reloads}, questions at {asked}")
    check([entry["uri"] for entry in calls(record, "Navigate")] == [home],
          f"navigations: {calls(record, 'Navigate')}")
    expect_reply(record, 1, None, False, "Command greet not allowed by ACL")
