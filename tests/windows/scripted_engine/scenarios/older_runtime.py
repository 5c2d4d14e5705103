from harness import *


def older_runtime():
    # Also: the engine's folder given relative to the current folder.
    _, record, _ = run([{"event": "older-runtime"},
                        {"event": "resource", "uri": APP + "/styles.css"},
                        {"event": "close"}], relative=True)
    filters = sorted((entry["uri"], entry["context"])
                     for entry in calls(record, "AddWebResourceRequestedFilter"))
    check(filters == [("http://keel.localhost*", 0), ("https://keel.localhost*", 0)],
          f"filters: {filters}")
    answers = [entry for entry in record if entry.get("answer") == "resource"]
    check(len(answers) == 1 and answers[0].get("status") == 200, f"answers: {answers}")
