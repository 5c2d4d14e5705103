from harness import *


def app_host_serves_the_programs_files():
    def file(path):
        with open(os.path.join(frontend, path), "rb") as data:
            return data.read().hex()

    index = file("index.html")
    cases = [
        (APP + "/", 200, "text/html", index),
        (APP + "/assets/javascript.svg", 200, "image/svg+xml", file("assets/javascript.svg")),
        (APP + "/main.js?v=2#top", 200, "text/javascript", file("main.js")),
        (APP + "/missing/page", 200, "text/html", index),
        (APP + "/..%2F..%2Fwindows%2Fwin.ini", 200, "text/html", index),
        (APP + "/../../windows/win.ini", 200, "text/html", index),
        ("https://keel.localhost/", 404, None, ""),
        ("http://keel.localhost:8080/", 404, None, ""),
        ("https://keel.localhost.example.com/", None, None, None),
    ]
    _, record, _ = run([{"event": "resource", "uri": uri} for uri, *_ in cases] +
                       [{"event": "close"}])
    answers = {entry["uri"]: entry for entry in record if entry.get("answer") == "resource"}
    for uri, code, content_type, body in cases:
        answer = answers.get(uri)
        check(answer is not None, f"{uri}: not asked")
        if answer is None:
            continue
        if code is None:
            check("status" not in answer, f"{uri}: answered by the host: {answer}")
            continue
        check(answer.get("status") == code, f"{uri}: status {answer.get('status')}")
        check(answer.get("body") == body, f"{uri}: another body")
        headers = [line for line in answer.get("headers", "").split("\n") if line]
        if content_type:
            check(headers == [f"Content-Type: {content_type}",
                              f"Access-Control-Allow-Origin: {home_origin}"],
                  f"{uri}: headers {headers}")
            check(answer.get("reason") == "OK", f"{uri}: reason {answer.get('reason')}")
