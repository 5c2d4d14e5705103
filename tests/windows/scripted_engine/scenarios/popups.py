from harness import *


def popups():
    app_page = APP + "/index.html"
    start = "https://login.example.com/start"
    _, record, _ = run([
        {"event": "new-window", "uri": start,
         "features": {"left": 10, "top": 20, "width": 300, "height": 100}},
        {"event": "wait-for-call", "call": "Deferral.Complete", "count": 1},
        {"event": "popup-window"},
        {"event": "popup-title", "title": "Sign in"},
        # Whatever it shows, a popup's page is remote: the app's own page gets no grant there.
        {"event": "commit", "view": "popup", "uri": app_page},
        {"event": "message", "view": "popup", "source": app_page,
         "json": call("greet", {"name": "Ada"}, id=1)},
        # One level deep: the popup's own window.open opens nothing, not even the engine's.
        {"event": "new-window", "view": "popup", "uri": "https://example.com/deeper"},
        # Nor does a script's own, unasked by the user.
        {"event": "new-window", "uri": "https://ads.example.com/", "script": True},
        {"event": "popup-close"},
        {"event": "wait-for-call", "call": "Controller.Close", "count": 1},
        {"event": "popup-window"},
        # Another popup, open as the main window closes: the program still ends with 0.
        {"event": "new-window", "uri": "https://example.com/second"},
        {"event": "wait-for-call", "call": "Deferral.Complete", "count": 2},
        {"event": "close"},
    ])
    answers = [(entry["handled"], entry["new_window"]) for entry in record
               if entry.get("answer") == "new-window"]
    check(answers == [(True, True), (True, False), (True, False), (True, True)],
          f"new windows: {answers}")
    made = calls(record, "CreateCoreWebView2Controller")
    check([entry.get("view") for entry in made] == [None, "popup", "popup"],
          f"web views made: {made}")
    given = calls(record, "put_NewWindow")
    check(len(given) == 2 and all(entry == {"call": "put_NewWindow", "given": True,
                                            "scripts_added": 1, "loaded": False, "handlers": []}
                                  for entry in given), f"new windows given: {given}")
    # The bridge first, completed; then the web view goes to the engine; then its handlers and
    # filters; and only then may the engine go on.
    first = [(i, entry) for i, entry in enumerate(record) if entry.get("view") == "popup"
             and i < index_of(record, "Deferral.Complete")]
    script = next((i for i, entry in first
                   if entry["call"] == "AddScriptToExecuteOnDocumentCreated"), None)
    watched = {"add_WebMessageReceived", "add_WebResourceRequested", "add_NewWindowRequested",
               "add_DocumentTitleChanged", "add_WindowCloseRequested",
               "AddWebResourceRequestedFilterWithRequestSourceKinds"}
    handlers = [(i, entry["call"]) for i, entry in first if entry["call"] in watched]
    given_at = index_of(record, "put_NewWindow")
    check(script is not None and given_at is not None and script < given_at and
          {call for _, call in handlers} == watched and min(handlers)[0] > given_at,
          f"popup set up in the order: script {script}, given {given_at}, handlers {handlers}")
    check(not [entry for entry in calls(record, "Navigate") if entry.get("view")],
          "the host loaded the popup's page itself")
    windows = [entry for entry in record if entry.get("answer") == "popup-window"]
    check(len(windows) == 2, f"popup windows: {windows}")
    if len(windows) == 2:
        shown, closed = windows
        left, top = shown["work_area"][:2]
        # Its page's size, no smaller than the smallest popup, where it asked to be.
        check(shown["exists"] and shown["owned"] and shown["client"] == [300, 150] and
              shown["at"] == [max(left, 10), max(top, 20)], f"the popup's window: {shown}")
        check(shown["title"] == start, f"the title before the page gave one: {shown['title']}")
        check(not closed["exists"], "the popup's window.close() left its window open")
    titles = [entry["title"] for entry in record if entry.get("answer") == "popup-title"]
    check(titles == ["Sign in"], f"titles: {titles}")
    expect_reply(record, 1, None, False, "Command greet not allowed by ACL")
    closed = [entry.get("view") for entry in calls(record, "Controller.Close")]
    check(closed == ["popup", "popup", None], f"web views closed: {closed}")
