from harness import *

VK_ESCAPE, VK_SPACE, VK_LEFT, VK_F10, VK_MENU = 0x1B, 0x20, 0x25, 0x79, 0x12
SC_KEYMENU = 0xF100


def window_keys():
    """Keys pressed in the page that are the window's: its menu bar's accelerators, run once the
    engine's event has returned and not again while the key repeats; and the keys that open its
    menu bar and system menu. The page keeps every other key."""
    app_page = APP + "/index.html"

    def ask(id, command, body):
        return {"event": "frame-message", "frame": "app", "source": app_page,
                "json": call(command, body, id=id)}
    leave_menu = {"event": "press", "keys": [VK_ESCAPE, VK_ESCAPE]}
    cases = [  # (key, taken from the page, the system command it opens a menu with)
        ({"key": ord("S"), "ctrl": True}, True, None),
        ({"key": ord("S"), "ctrl": True, "repeat": True}, True, None),
        ({"key": ord("T"), "ctrl": True}, False, None),
        ({"key": ord("F"), "ctrl": True}, False, None),  # the engine's find
        ({"key": VK_LEFT, "alt": True}, False, None),  # the engine's back
        ({"key": VK_SPACE, "alt": True}, True, ord(" ")),  # the system menu
        ({"key": VK_F10}, True, 0),  # the menu bar
        ({"key": VK_MENU, "alt": True}, False, None),  # Alt alone: the menu bar
        ({"key": VK_MENU, "alt": True, "up": True}, False, 0),
        ({"key": ord("F"), "alt": True}, True, ord("f")),  # the bar's menu
    ]
    script = [
        {"event": "frame", "name": "app"},
        ask(1, "plugin:menu|new", {"kind": "menu", "items": [
            {"kind": "submenu", "id": "file", "text": "File",
             "items": [{"id": "save", "text": "Save", "accelerator": "CmdOrCtrl+S"}]}]}),
        ask(2, "plugin:menu|set_as_window_menu", {"rid": "$RID:1"}),
        {"event": "wait-for-call", "call": "Frame.PostWebMessageAsJson", "count": 2},
    ]
    for key, _, opens in cases:
        script.append({"event": "key", **key})
        if opens is not None:
            script.append(leave_menu)
    _, record, _ = run(script + [{"event": "close"}])

    pressed = [i for i, entry in enumerate(record) if entry.get("event", {}).get("event") == "key"]
    answers = [i for i, entry in enumerate(record) if entry.get("answer") == "key"]
    check(len(answers) == len(cases), f"keys answered: {len(answers)} of {len(cases)}")
    for (key, taken, opens), at, answered in zip(cases, pressed, answers):
        check(record[answered]["handled"] == taken,
              f"{key}: taken {record[answered]['handled']}, expected {taken}")
        following = pressed[pressed.index(at) + 1] if at != pressed[-1] else len(record)
        menus = [entry["key"] for entry in record[at:following]
                 if entry.get("window_message") == "WM_SYSCOMMAND" and
                 entry["command"] == SC_KEYMENU]
        check(menus == ([] if opens is None else [opens]),
              f"{key}: menus opened with {menus}, expected {opens}")
    # Ctrl+S: its command once, from the loop after the engine's event, not for the repeat.
    commands = [i for i, entry in enumerate(record) if entry.get("window_message") == "WM_COMMAND"]
    check(len(commands) == 1 and record[commands[0]]["from"] == "accelerator" and
          answers and answers[0] < commands[0] < pressed[1],
          f"menu commands at {commands}: {[record[i] for i in commands]}; "
          f"the key answered at {answers[:1]}")
