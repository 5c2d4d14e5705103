#!/usr/bin/env bash
# The Wine prefix that one test run shares: made fresh at the start (Wine's first start in a
# prefix takes a while, so once per run, not per test) and removed at the end.
#   wine-prefix.sh create|remove PREFIX
set -euo pipefail
action=$1
prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case $action in
  create)
    if [ -d "$prefix" ]; then WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; fi
    rm -rf "$prefix"
    # No display is needed to make the prefix; the tests bring their own.
    env -u DISPLAY wineboot --init >/dev/null 2>&1
    wineserver -w
    test -f "$prefix/system.reg"
    ;;
  remove)
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    ;;
esac
