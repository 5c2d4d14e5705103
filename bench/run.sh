#!/usr/bin/env bash
# Runs the benchmarks of a bench build. Figures are printed, never judged.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)

echo "== URL parsing"
"$here/url/run.sh" "$build"

echo "== startup (Xvfb)"
"$here/startup/run.sh" "$build"

echo "== asset serving (requests per second; RawDecode is the bare decode of the same body)"
"$build/bench/assets/serve_asset_bench"

echo "== command bridge (Xvfb)"
"$here/bridge/run.sh" "$build"

echo "== command bridge payloads (Xvfb; ms per round trip, 1 KiB to 16 MiB)"
"$here/bridge/payload.sh" "$build"

echo "== grant check (nanoseconds per check)"
"$build/bench/grants/grant_check_bench"
