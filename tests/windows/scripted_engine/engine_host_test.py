#!/usr/bin/env python3
"""The Windows program's web view host, run under Wine against the scripted engine.

    engine_host_test.py SCENARIO PROGRAM ENGINE_DLL HOME_URL IDENTIFIER FRONTEND_DIR BUILTIN_KEYS
                        FIXED_FOLDER_PROGRAM SLOW_HANDLER

Places the scripted engine where WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names a fixed-version
runtime, gives it the scenario's script (scenarios/SCENARIO.py), runs the program until the
script closes its window, and checks what the engine recorded. Run by run-under-wine.sh (Wine
prefix, Xvfb display). BUILTIN_KEYS is a program that prints the keys the program grants its
own pages. FIXED_FOLDER_PROGRAM is the program with a configuration that names a fixed runtime
folder beside it; SLOW_HANDLER a desktop handler that is ready only when told.
"""

import importlib
import subprocess
import sys

import harness

name = harness.scenario
getattr(importlib.import_module("scenarios." + name), name)()
subprocess.run(["wineserver", "-k"], capture_output=True)
for failure in harness.failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if harness.failures else 0)
