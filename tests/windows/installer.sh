#!/usr/bin/env bash
# The per-user installer under Wine (run by run-under-wine.sh): a silent install puts the
# program, its shortcut and its uninstall entry in the user's own places; the silent uninstall
# takes every one of them away again.
#   installer.sh INSTALLER IDENTIFIER VERSION PUBLISHER
set -euo pipefail
installer=$1 identifier=$2 version=$3 publisher=$4
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

unix_path() {  # a Windows path of the prefix
  winepath -u "$1" 2>/dev/null | tr -d '\r'
}
windows_variable() {
  wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'
}

key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$identifier"
registry_value() {  # NAME; empty when the value is not there
  { wine reg query "$key" /v "$1" 2>/dev/null || true; } | tr -d '\r' |
    awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}

folder=$(unix_path "$(windows_variable LOCALAPPDATA)\\Programs\\Corvane")
shortcut=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Corvane.lnk")

status=0
timeout 120 wine "$installer" /S || status=$?
wineserver -w
[ "$status" -eq 0 ] || fail "installer exit status $status"
[ -f "$folder/corvane.exe" ] || fail "no $folder/corvane.exe"
[ -f "$folder/uninstall.exe" ] || fail "no $folder/uninstall.exe"
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
want_folder=$(windows_variable LOCALAPPDATA)\\Programs\\Corvane
for pair in "DisplayName=Corvane" "DisplayVersion=$version" "Publisher=$publisher" \
  "DisplayIcon=$want_folder\\corvane.exe,0" "UninstallString=\"$want_folder\\uninstall.exe\""; do
  name=${pair%%=*}
  value=$(registry_value "$name")
  [ "$value" = "${pair#*=}" ] || fail "uninstall entry $name is '$value', expected '${pair#*=}'"
done

status=0
timeout 120 wine "$folder/uninstall.exe" /S || status=$?
# The uninstaller runs on from a copy of itself; wait for it.
wineserver -w
[ "$status" -eq 0 ] || fail "uninstaller exit status $status"
[ ! -e "$folder" ] || fail "$folder is left: $(ls -A "$folder")"
[ ! -e "$shortcut" ] || fail "the shortcut is left"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is left"

wineserver -k 2>/dev/null || true
[ "$failures" -eq 0 ]
