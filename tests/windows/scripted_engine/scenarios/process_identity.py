from harness import *

DPI_AWARENESS_PER_MONITOR = 2


def process_identity():
    """What the process declares of itself before its first window, as the engine finds it: its
    taskbar identity, the AppUserModelID, from the identifier; and per-monitor DPI awareness
    (declared in its manifest), which the engine shares."""
    _, record, _ = run([{"event": "close"}], wine_debug="-all,fixme+shell32,fixme+shcore")
    factory = calls(record, "CreateWebViewEnvironmentWithOptionsInternal")
    check(len(factory) == 1, f"the environment was made {len(factory)} times")
    if not factory:
        return
    # As Windows reports it. Wine 8 keeps no identity, but notes the call with what it was given.
    given = factory[0]["app_user_model_id"]
    noted = [line for line in wine_notes if ":SetCurrentProcessExplicitAppUserModelID " in line]
    check(given == identifier or
          (given is None and len(noted) == 1 and f'L"{identifier}"' in noted[0]),
          f"AppUserModelID {given!r}; Wine noted {noted}")
    check(factory[0]["dpi_awareness"] == DPI_AWARENESS_PER_MONITOR,
          f"DPI awareness {factory[0]['dpi_awareness']}, not per monitor")
