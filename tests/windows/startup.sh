#!/usr/bin/env bash
# Start-up paths of the Windows program under Wine (run by run-under-wine.sh).
#   startup.sh bad-home PROGRAM
#   startup.sh missing-engine PROGRAM PROBE DPI WINDOW_ICON_SOURCE
#   startup.sh fixed-folder PROGRAM FIXED_FOLDER_PROGRAM
#   startup.sh old-engine PROGRAM PROBE
set -euo pipefail
scenario=$1
shift
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The program's error stream without Wine's own notes about itself.
program_errors() {
  tr -d '\r' <"$1" | grep -v -e '^wine: ' -e '^[0-9a-f]*:fixme:' -e '^[0-9a-f]*:err:' || true
}

expect_errors() {  # FILE EXPECTED_REGEX_LINES...
  local file=$1
  shift
  local actual
  actual=$(program_errors "$file")
  local count
  count=$(printf '%s\n' "$actual" | wc -l)
  if [ "$count" -ne $# ]; then
    fail "expected $# lines on the error stream, got $count:"
    printf '%s\n' "$actual" >&2
    return
  fi
  local i=1
  for pattern in "$@"; do
    local line
    line=$(printf '%s\n' "$actual" | sed -n "${i}p")
    [[ "$line" =~ $pattern ]] || fail "error line $i: '$line' does not match '$pattern'"
    i=$((i + 1))
  done
}

expect_status() {  # ACTUAL EXPECTED
  [ "$1" -eq "$2" ] || fail "exit status $1, expected $2"
}

set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

case $scenario in
  bad-home)
    program=$1
    status=0
    timeout 120 wine "$program" 2>"$scratch/errors" || status=$?
    expect_status "$status" 101
    expect_errors "$scratch/errors" \
      "^thread 'create generated application context' failed at .*:[0-9]+(:[0-9]+)?:$" \
      '^the home URL "https://bad host/corvane/" is not a valid URL$' \
      "^failed to create the generated application context$"
    ;;

  missing-engine)
    program=$1 probe=$2 dpi=$3 icon_source=$4
    scale_percent=$((dpi * 100 / 96))
    set_dpi "$dpi"
    # The desktop's handler for https addresses (in this run's scratch prefix), replaced by one
    # that writes down what it got.
    opened="$WINEPREFIX/drive_c/opened-link.txt"
    rm -f "$opened"
    wine reg add 'HKCR\https\shell\open\command' /ve /t REG_SZ \
      /d 'C:\windows\system32\cmd.exe /c echo %1> C:\opened-link.txt' /f >/dev/null 2>&1
    status_file="$scratch/status"
    (
      status=0
      env -u WEBVIEW2_BROWSER_EXECUTABLE_FOLDER timeout 180 wine "$program" 2>"$scratch/errors" ||
        status=$?
      echo "$status" >"$status_file"
    ) &
    program_job=$!
    # The window's icon as the X server has it from Wine: the default window icon, pixel for
    # pixel (Wine does not answer WM_GETICON from another process).
    icon_seen=no
    for _ in $(seq 600); do
      window=$(xwininfo -root -tree 2>/dev/null | awk '/"Corvane": \("corvane.exe"/ {print $1; exit}')
      if [ -n "$window" ] && xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON \
        >"$scratch/icon" 2>/dev/null && grep -q '= ' "$scratch/icon"; then
        icon_seen=yes
        break
      fi
      sleep 0.1
    done
    if [ "$icon_seen" = yes ]; then
      "$here/same_icon.py" "$scratch/icon" "$icon_source" || fail "the window's icon differs"
    else
      fail "the main window has no icon"
    fi
    probe_status=0
    timeout 150 wine "$probe" 90 >"$scratch/probe" 2>/dev/null || probe_status=$?
    wait "$program_job"
    for _ in $(seq 100); do
      [ -s "$opened" ] && break
      sleep 0.1
    done
    link=$(tr -d '\r' <"$opened" 2>/dev/null | sed 's/ *$//' || true)
    [ "$link" = "https://developer.microsoft.com/microsoft-edge/webview2/" ] ||
      fail "following the dialog's link opened '$link'"
    set_dpi 96
    tr -d '\r' <"$scratch/probe" >"$scratch/seen"
    cat "$scratch/seen"
    [ "$probe_status" -eq 0 ] || fail "the probe did not find the window and the dialog"
    logical() { echo "$(($1 * dpi / 96))x$(($2 * dpi / 96))"; }
    want=(
      "main.title=Corvane"
      "system.dpi=$dpi"
      "main.client=$(logical 1100 800)"
      "main.min_client=$(logical 380 560)"
      "main.max_client=none"
      "main.centred=yes"
      "main.resizable=yes"
      "dialog.title=Error"
      "dialog.owner_is_main=yes"
      'dialog.SysLink=Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from <A HREF="https://developer.microsoft.com/microsoft-edge/webview2/">https://developer.microsoft.com/microsoft-edge/webview2/</A>\n\nYou may have it installed on another user account, but it is not available for this one.'
      "dialog.Button=Cancel"
    )
    for line in "${want[@]}"; do
      grep -qxF -- "$line" "$scratch/seen" || fail "at ${scale_percent}%: not seen: $line"
    done
    expect_status "$(cat "$status_file")" 101
    expect_errors "$scratch/errors" \
      "^thread 'main' failed at .*:[0-9]+(:[0-9]+)?:$" \
      "^Failed to setup app: Could not find the WebView2 Runtime$"
    ;;

  fixed-folder)
    program=$1 fixed_program=$2
    # A stand-in engine library: discovery only asks whether it is there.
    engine="$(dirname "$fixed_program")/engine-fixed"
    mkdir -p "$engine/EBWebView/x64"
    : >"$engine/EBWebView/x64/EmbeddedBrowserWebView.dll"
    # As the prefix's Z: drive, the root folder, shows it; no Wine start that could fail.
    engine_windows="Z:${engine//\//\\}"
    escaped=$(printf '%s' "$engine_windows" | sed 's/[][\.*^$()+?{}|]/\\&/g')

    # Runs a program that should find the engine in the folder, and end when its empty stand-in
    # library cannot be loaded.
    expect_engine_found() {  # ENVIRONMENT_VALUE PROGRAM
      local status=0
      WEBVIEW2_BROWSER_EXECUTABLE_FOLDER="$1" timeout 120 wine "$2" 2>"$scratch/errors" ||
        status=$?
      expect_status "$status" 101
      expect_errors "$scratch/errors" \
        "^thread 'main' failed at .*:[0-9]+(:[0-9]+)?:$" \
        "^Failed to setup app: failed to load the WebView2 runtime's library $escaped\\\\EBWebView\\\\x64\\\\EmbeddedBrowserWebView\\.dll: .+$"
    }
    # The configuration names the folder: the engine is looked for in the executable's folder
    # joined with it, whatever the environment holds.
    expect_engine_found 'C:\elsewhere' "$fixed_program"
    # The program's own configuration names none: a value already set is left as it is and
    # decides where the engine is found.
    expect_engine_found "$engine_windows" "$program"
    rm -rf "$engine"
    ;;

  old-engine)
    program=$1 probe=$2
    # The only runtime installed, for this user, is older than the oldest supported; its
    # stand-in library is there.
    old=99.0.1150.55
    runtime="$scratch/runtime/$old"
    mkdir -p "$runtime/EBWebView/x64"
    : >"$runtime/EBWebView/x64/EmbeddedBrowserWebView.dll"
    stable='{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
    updater='HKCU\Software\Microsoft\EdgeUpdate'
    wine reg add "$updater\\Clients\\$stable" /v pv /t REG_SZ /d "$old" /f >/dev/null 2>&1
    wine reg add "$updater\\ClientState\\$stable" /v EBWebView /t REG_SZ \
      /d "Z:${runtime//\//\\}" /f >/dev/null 2>&1
    # The dialog's link opens nothing on the machine running the tests.
    wine reg add 'HKCR\https\shell\open\command' /ve /t REG_SZ \
      /d 'C:\windows\system32\cmd.exe /c echo %1> C:\opened-link.txt' /f >/dev/null 2>&1
    status=0
    env -u WEBVIEW2_BROWSER_EXECUTABLE_FOLDER timeout 180 wine "$program" 2>"$scratch/errors" &
    program_job=$!
    probe_status=0
    timeout 150 wine "$probe" 90 >"$scratch/probe" 2>/dev/null || probe_status=$?
    wait "$program_job" || status=$?
    wine reg delete "$updater" /f >/dev/null 2>&1
    tr -d '\r' <"$scratch/probe" >"$scratch/seen"
    [ "$probe_status" -eq 0 ] || fail "the probe did not find the window and the dialog"
    for line in "dialog.title=Error" "dialog.owner_is_main=yes" \
      "dialog.SysLink=The WebView2 Runtime on this computer is too old: version $old is installed, and this program needs 100.0.1185.39 or newer.\n\nUpdate it, or download the current one from <A HREF=\"https://developer.microsoft.com/microsoft-edge/webview2/\">https://developer.microsoft.com/microsoft-edge/webview2/</A>"; do
      grep -qxF -- "$line" "$scratch/seen" || fail "not seen: $line"
    done
    expect_status "$status" 101
    expect_errors "$scratch/errors" \
      "^thread 'main' failed at .*:[0-9]+(:[0-9]+)?:$" \
      "^Failed to setup app: The WebView2 Runtime is too old: version $old is installed, 100\.0\.1185\.39 or newer is needed$"
    ;;

  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac

wineserver -k 2>/dev/null || true
[ "$failures" -eq 0 ]
