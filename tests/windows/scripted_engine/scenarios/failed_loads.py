from harness import *


def failed_loads():
    _, record, _ = run([
        # No such host: keel's page at the address, in place of the engine's.
        {"event": "navigation-completed", "success": False, "status": 13},
        {"event": "resource", "uri": home},
        # Replaced or stopped: no failure. A server's answer: its own page, whatever its status.
        {"event": "navigation-completed", "success": False, "status": 14},
        {"event": "navigation-completed", "success": False, "status": 0, "http": 404},
        {"event": "navigation-completed", "success": True, "status": 0},
        # A certificate the engine refused: the page says so.
        {"event": "navigation-completed", "success": False, "status": 2},
        {"event": "resource", "uri": home},
        {"event": "close"},
    ])
    check([entry["uri"] for entry in calls(record, "Navigate")] == [home, home, home],
          f"navigations: {calls(record, 'Navigate')}")
    pages = [bytes.fromhex(entry.get("body", "")).decode("utf-8", "replace")
             for entry in record if entry.get("answer") == "resource" and "status" in entry]
    check(len(pages) == 2 and all("Try again" in page and home in page for page in pages) and
          pages[0] != pages[1], f"error pages: {len(pages)}")
    removed = [entry["uri"] for entry in
               calls(record, "RemoveWebResourceRequestedFilterWithRequestSourceKinds")]
    check(removed == [home, home], f"filters removed: {removed}")
