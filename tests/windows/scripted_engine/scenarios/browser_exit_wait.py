from harness import *


def browser_exit_wait():
    for name, older in [("told when the browser has let go", False), ("an older runtime", True)]:
        _, record, _ = run([
            *([{"event": "older-runtime"}] if older else []),
            *announce(home),
            {"event": "process-failed", "kind": 0},
            # The dead web view is let go of; where the runtime tells when its browser has let
            # go of the data folder, nothing is made on it before that.
            {"event": "wait-for-call", "call": "Controller.Close", "count": 1},
            *([] if older else [{"event": "browser-exited"}]),
            {"event": "wait-for-call", "call": "Navigate", "count": 2},
            {"event": "close"},
        ])
        made = [i for i, entry in enumerate(record)
                if entry.get("call") == "CreateWebViewEnvironmentWithOptionsInternal"]
        told = [i for i, entry in enumerate(record)
                if entry.get("event", {}).get("event") == "browser-exited"]
        check(len(made) == 2, f"{name}: environments made at {made}")
        if not older:
            check(len(told) == 1 and len(made) == 2 and made[1] > told[0],
                  f"{name}: the new environment at {made}, the browser let go at {told}")
        check(len(calls(record, "add_BrowserProcessExited")) == (0 if older else 1),
              f"{name}: waits asked for: {calls(record, 'add_BrowserProcessExited')}")
