from harness import *

SW_HIDE, SW_SHOW, SW_MINIMIZE, SW_RESTORE = 0, 5, 6, 9


def minimise_and_move():
    """Minimised or hidden, the page is told it is not seen and keeps its size; seen again, it
    fills the window; moved, the engine is told where the window is."""
    cases = [  # (event, what the engine is told of the page being seen, bounds put, told moved)
        ({"event": "show-window", "how": SW_MINIMIZE}, [False], False, None),
        ({"event": "show-window", "how": SW_RESTORE}, [True], True, None),
        ({"event": "move", "x": 40, "y": 50}, [], None, True),
        ({"event": "show-window", "how": SW_HIDE}, [False], False, None),
        ({"event": "show-window", "how": SW_SHOW}, [True], True, None),
        ({"event": "move", "x": 60, "y": 70}, [], None, True),
    ]
    _, record, _ = run([event for event, *_ in cases] + [{"event": "close"}])
    played = [i for i, entry in enumerate(record) if "event" in entry] + [len(record)]
    first = played[0]
    check(calls(record[:first], "Controller.put_IsVisible") ==
          [{"call": "Controller.put_IsVisible", "value": True}], "not made visible at first")
    for (event, seen, bounds, moved), start, end in zip(cases, played, played[1:]):
        during = record[start:end]
        told = [entry["value"] for entry in calls(during, "Controller.put_IsVisible")]
        check(told == seen, f"{event}: told seen {told}, expected {seen}")
        put = calls(during, "Controller.put_Bounds")
        client = next((entry["client"] for entry in during if entry.get("answer")), None)
        if bounds is not None:
            check(bool(put) == bounds, f"{event}: bounds {put}")
        if bounds:
            check(put and put[-1]["bounds"] == client, f"{event}: bounds {put} for {client}")
        if moved is not None:
            check(bool(calls(during, "Controller.NotifyParentWindowPositionChanged")) == moved,
                  f"{event}: the engine was not told of the move")
    # Whenever the page is not seen, whatever else comes, its size stays.
    seen = True
    for entry in record:
        if entry.get("call") == "Controller.put_IsVisible":
            seen = entry["value"]
        elif entry.get("call") == "Controller.put_Bounds":
            check(seen, f"bounds put while the page was not seen: {entry}")
