from harness import *


def browser_exit():
    app_page = APP + "/index.html"
    shown = home + "inbox"
    _, record, _ = run([
        *announce(shown),
        {"event": "process-failed", "kind": 0},
        {"event": "wait-for-call", "call": "Controller.Close", "count": 1},
        {"event": "browser-exited"},
        {"event": "wait-for-call", "call": "Navigate", "count": 2},
        {"event": "message", "source": shown, "json": call("greet", {"name": "Ada"}, id=1)},
        {"event": "frame", "name": "app"},
        {"event": "frame-message", "frame": "app", "source": app_page,
         "json": call("greet", {"name": "Ada"}, id=2)},
        # Gone again within a minute: keel's page, at the address the browser went from.
        {"event": "process-failed", "kind": 0},
        {"event": "wait-for-call", "call": "Controller.Close", "count": 2},
        {"event": "browser-exited"},
        {"event": "wait-for-call", "call": "Navigate", "count": 3},
        {"event": "resource", "uri": shown},
        {"event": "close"},
    ])
    check(len(calls(record, "CreateWebViewEnvironmentWithOptionsInternal")) == 3,
          "a new environment was not made each time the browser went")
    check(len(calls(record, "CreateCoreWebView2Controller")) == 3, "controllers were not remade")
    check(len(calls(record, "Controller.Close")) == 3, "the dead web views were not closed")
    check(len(calls(record, "AddScriptToExecuteOnDocumentCreated")) == 3,
          "the bridge was not given to each new web view")
    # Each new environment comes after the dead web view has let go of everything.
    closes = [i for i, entry in enumerate(record) if entry.get("call") == "Controller.Close"]
    made = [i for i, entry in enumerate(record)
            if entry.get("call") == "CreateWebViewEnvironmentWithOptionsInternal"]
    check(len(closes) == 3 and len(made) == 3 and closes[0] < made[1] and closes[1] < made[2],
          f"closed at {closes}, environments made at {made}")
    check([entry["uri"] for entry in calls(record, "Navigate")] == [home, shown, shown],
          f"navigations: {calls(record, 'Navigate')}")
    expect_reply(record, 1, None, False, "Command greet not allowed by ACL")
    expect_reply(record, 2, "app", True, json.dumps("Hello, Ada! You've been greeted from C++!"))
    served = [entry for entry in record if entry.get("answer") == "resource"]
    page = bytes.fromhex(served[0].get("body", "")).decode("utf-8", "replace") if served else ""
    check(len(served) == 1 and served[0].get("status") == 200 and "location.reload()" in page,
          f"the error page: {served}")
    removed = [entry["uri"] for entry in
               calls(record, "RemoveWebResourceRequestedFilterWithRequestSourceKinds")]
    check(removed == [shown], f"filters removed: {removed}")
