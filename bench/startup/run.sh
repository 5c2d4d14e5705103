#!/usr/bin/env bash
# Start-up figures on a private Xvfb display, and the stripped size of corvane.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../tests/live/with-xvfb.sh" "$build/bench/startup/startup_bench" \
  "$build/bench/startup/corvane_bench_startup" "$build/bench/startup/bare_webview" 47219 \
  "${STARTUP_ROUNDS:-10}" "${FRAME_SECONDS:-2}"
stripped=$(mktemp)
strip -o "$stripped" "$build/src/corvane"
echo "stripped corvane: $(stat -c %s "$stripped") bytes"
rm -f "$stripped"
