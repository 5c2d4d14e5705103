#!/usr/bin/env bash
# The command bridge's payload sweep on a private Xvfb display.
set -euo pipefail
build=${1:?usage: payload.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../tests/live/with-xvfb.sh" "$build/bench/bridge/payload_bench"
