#!/usr/bin/env bash
# Runs one Windows test script under Wine in the run's shared prefix, on a private Xvfb
# display; ends Wine's processes for that display afterwards.
#   run-under-wine.sh PREFIX COMMAND...
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all
shift
here=$(dirname "$(realpath "$0")")
finish() {
  local status=$?
  wineserver -k 2>/dev/null || true
  exit "$status"
}
trap finish EXIT
"$here/../live/with-xvfb.sh" "$@"
