#!/usr/bin/env bash
# The per-user installer under Wine (run by run-under-wine.sh), as a user meets it over time: an
# older version installed in a folder the user chose, the program's data made, the newer version
# installed over it (it must go into that folder), then uninstalled silently (the data stays), and
# installed afresh in the default folder and uninstalled once more asking for the data to go.
#   installer.sh IDENTIFIER PUBLISHER INSTALLER PROGRAM VERSION OLDER_INSTALLER OLDER_PROGRAM \
#                OLDER_VERSION
set -euo pipefail
identifier=$1 publisher=$2 installer=$3 program=$4 version=$5
older_installer=$6 older_program=$7 older_version=$8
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

uninstall_root='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
key="$uninstall_root\\$identifier"
# The Uninstall key with all its entries, read once after each step (each read starts Wine).
uninstall_keys=
read_uninstall_keys() {
  uninstall_keys=$({ wine reg query "$uninstall_root" /s 2>/dev/null || true; } | tr -d '\r')
}
registry_value() {  # NAME: the value in our entry; empty when it is not there
  # The key goes through the environment: awk -v would read its backslashes as escapes.
  KEY=$key awk -v name="$1" '/^HKCU/ { ours = (toupper($0) == toupper(ENVIRON["KEY"])) }
    ours && $1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }' \
    <<<"${uninstall_keys//HKEY_CURRENT_USER/HKCU}"
}
# Entries that show the product in the list of installed programs, whatever their key.
count_entries() {
  awk '$1 == "DisplayName" && $2 == "REG_SZ" { $1 = ""; $2 = ""; sub(/^  */, "");
       if ($0 == "Corvane") n++ } END { print n + 0 }' <<<"$uninstall_keys"
}
run() {  # EXE ARGS...: runs it and waits for every process it leaves (an uninstaller copies itself)
  local status=0
  timeout 120 wine "$@" || status=$?
  wineserver -w
  [ "$status" -eq 0 ] || fail "$*: exit status $status"
  read_uninstall_keys
}

local_app_data=$(windows_variable LOCALAPPDATA)
want_folder=$local_app_data\\Programs\\Corvane
default_folder=$(unix_path "$want_folder")
chosen_folder=$(windows_variable USERPROFILE)\\Apps\\Corvane
shortcut=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Corvane.lnk")
data=$(unix_path "$local_app_data\\$identifier")
# The web engine's profile (sites' data and the permission answers it keeps) and keel's answers.
data_files=(EBWebView/Default/Preferences EBWebView/Local\ State permissions.json)
make_data() {
  for file in "${data_files[@]}"; do
    mkdir -p "$(dirname "$data/$file")"
    echo "kept: $file" >"$data/$file"
  done
}
data_kept() {  # WHEN
  for file in "${data_files[@]}"; do
    [ "$(cat "$data/$file" 2>/dev/null)" = "kept: $file" ] || fail "$1: $file of the user's data is gone"
  done
}
installed() {  # WHEN PROGRAM VERSION FOLDER
  local folder=$4
  cmp -s "$2" "$folder/corvane.exe" || fail "$1: $folder/corvane.exe is not the program of $3"
  [ -f "$folder/uninstall.exe" ] || fail "$1: no $folder/uninstall.exe"
  [ -f "$shortcut" ] || fail "$1: no Start-menu shortcut $shortcut"
  [ "$(count_entries)" = 1 ] || fail "$1: $(count_entries) uninstall entries, expected one"
  [ "$(registry_value DisplayVersion)" = "$3" ] || fail "$1: DisplayVersion is '$(registry_value DisplayVersion)'"
}
removed() {  # WHEN FOLDER
  local folder=$2
  [ ! -e "$folder" ] || fail "$1: $folder is left: $(ls -A "$folder")"
  [ ! -e "$shortcut" ] || fail "$1: the shortcut is left"
  [ "$(count_entries)" = 0 ] || fail "$1: the uninstall entry is left"
}

# NSIS takes /D= last and unquoted; the chosen folder has no space.
run "$older_installer" /S "/D=$chosen_folder"
folder=$(unix_path "$chosen_folder")
installed "older version" "$older_program" "$older_version" "$folder"
make_data

run "$installer" /S
installed "upgrade" "$program" "$version" "$folder"
[ ! -e "$default_folder" ] || fail "upgrade: a second copy in $default_folder"
[ "$(registry_value InstallLocation)" = "$chosen_folder" ] ||
  fail "upgrade: InstallLocation is '$(registry_value InstallLocation)', expected '$chosen_folder'"
data_kept "upgrade"

run "$folder/uninstall.exe" /S
removed "silent uninstall" "$folder"
data_kept "silent uninstall"

run "$installer" /S
folder=$default_folder
installed "fresh install" "$program" "$version" "$folder"
for pair in "DisplayName=Corvane" "Publisher=$publisher" "DisplayIcon=$want_folder\\corvane.exe,0" \
  "InstallLocation=$want_folder" "UninstallString=\"$want_folder\\uninstall.exe\"" \
  "QuietUninstallString=\"$want_folder\\uninstall.exe\" /S"; do
  name=${pair%%=*}
  value=$(registry_value "$name")
  [ "$value" = "${pair#*=}" ] || fail "uninstall entry $name is '$value', expected '${pair#*=}'"
done
# EstimatedSize is in KiB and counts what was installed.
size=$(registry_value EstimatedSize)
installed_kib=$(find "$folder" -type f -printf '%s\n' | awk '{ n += $1 } END { print int(n / 1024) }')
if [[ $size =~ ^0x[0-9a-fA-F]+$ ]]; then
  size=$((size))
  [ "$size" -ge "$installed_kib" ] && [ "$size" -le $((installed_kib + 2)) ] ||
    fail "EstimatedSize is $size KiB; the program's folder holds $installed_kib KiB"
else
  fail "EstimatedSize is '$size', not a DWORD"
fi

run "$folder/uninstall.exe" /S /REMOVEDATA
removed "uninstall with /REMOVEDATA" "$folder"
[ ! -e "$data" ] || fail "uninstall with /REMOVEDATA: $data is left: $(ls -A "$data")"

wineserver -k 2>/dev/null || true
[ "$failures" -eq 0 ]
