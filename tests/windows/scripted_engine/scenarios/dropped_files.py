from harness import *


def dropped_files():
    # A file dropped on the window starts a top-level navigation to it, as an address typed for
    # the window would: refused, and the page stays. Every other navigation goes on.
    _, record, _ = run([
        {"event": "navigate", "uri": "file:///C:/Users/user/Documents/report.pdf"},
        {"event": "navigate", "uri": "FILE:///C:/Users/user/Documents/notes.txt"},
        {"event": "navigate", "uri": "https://example.com/next"},
        {"event": "navigate", "uri": APP + "/index.html"},
        {"event": "close"},
    ])
    answers = [(entry["uri"], entry["cancelled"]) for entry in record
               if entry.get("answer") == "navigate"]
    check(answers == [("file:///C:/Users/user/Documents/report.pdf", True),
                      ("FILE:///C:/Users/user/Documents/notes.txt", True),
                      ("https://example.com/next", False),
                      (APP + "/index.html", False)], f"navigations: {answers}")
