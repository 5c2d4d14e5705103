#!/usr/bin/env bash
# Runs a command against a private Xvfb display with a scratch HOME and XDG folders, so that
# live tests write nothing into the user's folders and need no desktop session.
set -euo pipefail
scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
  local status=$?
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  # The web engine's helper processes can outlive a test's program for a moment and still
  # write into the scratch home; its removal waits for them instead of failing the run.
  for _ in $(seq 50); do
    rm -rf "$scratch" 2>/dev/null && break
    sleep 0.1
  done
  exit "$status"
}
trap cleanup EXIT

mkfifo "$scratch/displayfd"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-2560x1800x24}" -nolisten tcp -noreset 3>"$scratch/displayfd" \
  2>"$scratch/xvfb.log" &
xvfb_pid=$!
if ! read -r -t 20 display <"$scratch/displayfd"; then
  cat "$scratch/xvfb.log" >&2
  echo "Xvfb did not start" >&2
  exit 1
fi

export DISPLAY=":$display"
export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_CONFIG_HOME="$HOME/.config" XDG_RUNTIME_DIR="$scratch/runtime"
export NO_AT_BRIDGE=1
# No session bus: programs started at once never meet as one instance. A test that wants a bus
# starts its own.
export DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$@"
