#!/usr/bin/env bash
# Command bridge round trips on a private Xvfb display.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../tests/live/with-xvfb.sh" "$build/bench/bridge/bridge_bench"
