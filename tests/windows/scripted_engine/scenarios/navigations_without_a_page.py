from harness import *

# The engine's error statuses (COREWEBVIEW2_WEB_ERROR_STATUS).
ABORTED, CANCELED, NOT_RESOLVED = 9, 14, 13


def ended(navigation, status, http=0):
    return {"event": "navigation-completed", "success": False, "status": status, "http": http,
            "navigation": navigation}


# How top-level navigations end without a document of their own, over the user's page: only a
# real failure puts keel's page in its place.
OVER_THE_PAGE = [
    ("a download link", ended(2, ABORTED)),
    ("an attachment answer", ended(3, ABORTED)),
    ("an answer with no content", ended(4, ABORTED, http=204)),
    ("a navigation stopped", ended(5, CANCELED)),
    ("a link another program opens", ended(6, ABORTED)),
]


def navigations_without_a_page():
    _, record, _ = run([
        {"event": "commit", "uri": home, "navigation": 1},
        *[event for _, event in OVER_THE_PAGE],
        # The one failure: a host that does not resolve. The engine would show its own page.
        ended(7, NOT_RESOLVED),
        {"event": "resource", "uri": home},
        {"event": "close"},
    ])
    check([entry["uri"] for entry in calls(record, "Navigate")] == [home, home],
          f"navigations: {calls(record, 'Navigate')}")
    served = [entry for entry in record if entry.get("answer") == "resource" and "status" in entry]
    check(len(served) == 1, f"error pages served: {len(served)}")

    # Before the window has shown anything, a navigation given up leaves it empty: keel's page
    # says what happened. So does one that had replaced the page when it was given up.
    for name, events in [
        ("given up before any page", [ended(1, ABORTED)]),
        ("given up after it replaced the page",
         [{"event": "commit", "uri": home, "navigation": 1},
          {"event": "commit", "uri": home, "navigation": 2}, ended(2, ABORTED)]),
    ]:
        _, record, _ = run([*events, {"event": "resource", "uri": home}, {"event": "close"}])
        served = [entry for entry in record
                  if entry.get("answer") == "resource" and "status" in entry]
        check(len(calls(record, "Navigate")) == 2 and len(served) == 1,
              f"{name}: navigations {calls(record, 'Navigate')}, error pages {len(served)}")
