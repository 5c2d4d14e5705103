from harness import *


def second_launch():
    launched = {}

    def launch_again(engine_folder, environment):
        for _ in range(600):
            if any(entry.get("answer") == "minimize"
                   for entry in read_record(engine_folder, finished=False)):
                break
            time.sleep(0.1)
        launched["status"] = subprocess.run(["timeout", "60", "wine", program], env=environment,
                                            capture_output=True).returncode
        open(os.path.join(engine_folder, "go"), "w").close()

    _, record, _ = run([{"event": "minimize"}, {"event": "wait-for", "file": "go"},
                        {"event": "window-state"}, {"event": "close"}],
                       meanwhile=launch_again)
    check(launched.get("status") == 0, f"the second launch ended with {launched.get('status')}")
    factory = calls(record, "CreateWebViewEnvironmentWithOptionsInternal")
    check(len(factory) == 1, f"the engine was started {len(factory)} times")
    states = [entry["iconic"] for entry in record
              if entry.get("answer") in ("minimize", "window-state")]
    check(states == [True, False], f"minimised, then after the second launch: {states}")
