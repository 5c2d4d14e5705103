from harness import *


def crashes():
    _, record, _ = run([
        {"event": "process-failed", "kind": 1},
        {"event": "message", "source": home, "json": call("greet", {"name": "Ada"}, id=1)},
        {"event": "process-failed", "kind": 4},
        {"event": "process-failed", "kind": 1},
        {"event": "resource", "uri": home},
        {"event": "resource", "uri": home},
        {"event": "close"},
    ])
    check(len(calls(record, "CreateCoreWebView2Controller")) == 1, "another web view was made")
    check(len(calls(record, "Reload")) == 1, f"reloads: {calls(record, 'Reload')}")
    expect_reply(record, 1, None, False, "Command greet not allowed by ACL")
    # The second crash of the page within a minute: the error page at the page's address.
    check([entry["uri"] for entry in calls(record, "Navigate")] == [home, home],
          f"navigations: {calls(record, 'Navigate')}")
    stand_in = [entry for entry in record if entry.get("answer") == "resource"]
    check(len(stand_in) == 2, f"resource answers: {stand_in}")
    if len(stand_in) == 2:
        page = bytes.fromhex(stand_in[0].get("body", "")).decode("utf-8", "replace")
        check(stand_in[0].get("status") == 200 and "location.reload()" in page and
              "Reload" in page, f"the error page: {stand_in[0]}")
        check("status" not in stand_in[1], "the error page was served twice")
    removed = [entry["uri"] for entry in
               calls(record, "RemoveWebResourceRequestedFilterWithRequestSourceKinds")]
    check(removed == [home], f"filters removed: {removed}")
