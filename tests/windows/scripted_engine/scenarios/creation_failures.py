from harness import *

# Creation failures a real runtime reports, as signed 32-bit results: ERROR_INVALID_STATE on a
# quick relaunch or another process's DPI on the same data folder, E_FAIL, E_ACCESSDENIED.
INVALID_STATE, E_FAIL, E_ACCESSDENIED = -2147019873, -2147467259, -2147024891
CONTROLLER = "CreateCoreWebView2Controller"
SCRIPT = "AddScriptToExecuteOnDocumentCreated"
ENVIRONMENT = "CreateWebViewEnvironmentWithOptionsInternal"


def refuse(call, nth, result):
    return {"event": "refuse", "call": call, "nth": nth, "result": result}


def creation_failures():
    # The first window's first web view is the program's start: it ends with the report.
    for name, refused, said in [
        ("controller", refuse(CONTROLLER, 1, INVALID_STATE), "could not create the web view"),
        ("environment", refuse(ENVIRONMENT, 1, E_ACCESSDENIED), "could not start"),
        ("bridge", refuse(SCRIPT, 1, E_FAIL), "refused the command bridge"),
    ]:
        run([refused], exit_status=101, quiet=False)
        check(any(said in line for line in program_errors),
              f"start-up, {name}: the report: {program_errors}")

    # A popup whose web view cannot be made closes; its opener goes on as it was.
    for name, refused in [("controller", refuse(CONTROLLER, 2, E_FAIL)),
                          ("bridge", refuse(SCRIPT, 2, E_ACCESSDENIED))]:
        _, record, _ = run([
            refused,
            {"event": "new-window", "uri": "https://login.example.com/start"},
            {"event": "wait-for-call", "call": "Deferral.Complete", "count": 1},
            {"event": "message", "source": home, "json": call("greet", {"name": "Ada"}, id=1)},
            {"event": "popup-window"},
            {"event": "close"},
        ])
        windows = [entry for entry in record if entry.get("answer") == "popup-window"]
        check(len(windows) == 1 and not windows[0]["exists"], f"popup, {name}: {windows}")
        answers = [entry["new_window"] for entry in record if entry.get("answer") == "new-window"]
        check(answers == [False], f"popup, {name}: the page's window.open got {answers}")
        expect_reply(record, 1, None, False, "Command greet not allowed by ACL")

    # A window whose web view cannot be made again after the engine's browser went tells the
    # user, who may try again, or close it.
    for name, refused, press in [
        ("controller", refuse(CONTROLLER, 2, INVALID_STATE), "Reload"),
        ("bridge", refuse(SCRIPT, 2, E_FAIL), "Reload"),
        ("environment", refuse(ENVIRONMENT, 2, E_ACCESSDENIED), "Reload"),
        ("environment, closed", refuse(ENVIRONMENT, 2, E_ACCESSDENIED), "Close window"),
    ]:
        tried_again = press == "Reload"
        _, record, _ = run([
            refused,
            *announce(home),
            {"event": "process-failed", "kind": 0},
            {"event": "wait-for-call", "call": "Controller.Close", "count": 1},
            {"event": "browser-exited"},
            {"event": "dialog", "press": press},
            *([{"event": "wait-for-call", "call": "Navigate", "count": 2},
               {"event": "message", "source": home,
                "json": call("greet", {"name": "Ada"}, id=1)},
               {"event": "close"}] if tried_again else []),
        ])
        dialogs = [entry for entry in record if entry.get("answer") == "dialog"]
        check(len(dialogs) == 1 and "This window's page could not be shown" in dialogs[0]["texts"]
              and dialogs[0].get("default") == "Reload" and dialogs[0].get("pressed"),
              f"after the browser went, {name}: {dialogs}")
        if tried_again:
            check([entry["uri"] for entry in calls(record, "Navigate")] == [home, home],
                  f"after the browser went, {name}: {calls(record, 'Navigate')}")
            expect_reply(record, 1, None, False, "Command greet not allowed by ACL")
