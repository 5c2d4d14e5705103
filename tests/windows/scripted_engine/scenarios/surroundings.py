from harness import *


def surroundings():
    """The answers file cut short, a file where its folder should be, and Windows naming no
    application data folder: each said, and nothing the user had is changed."""
    folder = os.path.join(windows_folder("APPDATA"), identifier)
    answers_file = os.path.join(folder, "permissions.json")
    camera = {"event": "permission", "uri": home, "kind": 2}
    settled = {"event": "wait-for-call", "call": "PermissionDeferral.Complete", "count": 1}
    allowed = [camera, {"event": "dialog", "press": "Allow"}, settled, {"event": "close"}]

    def said(words):
        return [line for line in program_errors if words in line]

    # Cut short: said once, read as no answers, and kept as it was until an answer replaces it.
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    cut = '{"version": 1, "origins": {"https://'
    write(answers_file, cut)
    run([camera, {"event": "dialog"}, settled, {"event": "close"}], quiet=False)
    check(len(said("permission answers in")) == 1 and len(program_errors) == 1,
          f"errors: {program_errors}")
    check(read(answers_file) == cut, "the answers file cut short was changed")
    # Said again at the next start, until the answer replaces it.
    run(allowed, quiet=False)
    check(len(said("permission answers in")) == 1 and len(program_errors) == 1,
          f"errors: {program_errors}")
    check(json.loads(read(answers_file)) ==
          {"version": 1, "origins": {home_origin: {"camera": "allow"}}},
          f"answers kept: {read(answers_file)}")

    # A file where the folder should be: the answer holds for this run only, and is said so.
    shutil.rmtree(folder)
    write(folder, "not a folder")
    _, record, _ = run(allowed, quiet=False)
    answers = [entry["state"] for entry in record if entry.get("answer") == "permission"]
    check(answers == [ALLOW], f"answers: {answers}")
    check(len(said("the permission answer holds for this run only: cannot write")) == 1,
          f"errors: {program_errors}")
    check(read(folder) == "not a folder", "the file in the folder's place was changed")
    os.remove(folder)

    # Windows naming no roaming, then no local application data folder for the user.
    key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
    for value, word in (("AppData", "roaming"), ("Local AppData", "local")):
        shown = subprocess.run(["wine", "reg", "query", key, "/v", value], capture_output=True,
                               text=True).stdout
        kind, kept = re.search(r"(REG_\w+)\s+(.*\S)", shown).groups()
        subprocess.run(["wine", "reg", "add", key, "/v", value, "/t", kind, "/d", "nowhere",
                        "/f"], capture_output=True)
        try:
            # Refused at once, without a prompt.
            _, record, _ = run([camera, {"event": "close"}], quiet=False,
                          exit_status=0 if word == "roaming" else 101)
        finally:
            subprocess.run(["wine", "reg", "add", key, "/v", value, "/t", kind, "/d", kept, "/f"],
                           capture_output=True)
        unnamed = f"Windows names no {word} application data folder for this user"
        if word == "roaming":
            answers = [entry["state"] for entry in record if entry.get("answer") == "permission"]
            check(answers == [DENY], f"answers: {answers}")
            check(said(unnamed + ": permission answers cannot be kept, so pages are refused the "
                       "camera, microphone and notifications") == program_errors and
                  len(program_errors) == 1, f"errors: {program_errors}")
        else:
            check(len(said("cannot place the web engine's data: " + unnamed)) == 1,
                  f"errors: {program_errors}")
    check(not os.path.exists(os.path.join(os.path.dirname(folder), "nowhere")),
          "a folder was made where Windows names none")
