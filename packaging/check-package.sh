#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what it installs: control
# fields, the file list, the desktop entry and the icons.
#   check-package.sh BUILD_DIR IDENTIFIER ICONS_DIR WITH_PROGRAM(yes|no)
set -euo pipefail
build=$1 id=$2 icons=$3 with_program=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "package check: $*" >&2
  exit 1
}

# A scratch output folder keeps this apart from a package built by hand in the build tree.
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack failed"
fi
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

expect_field() {
  local value
  value=$(dpkg-deb -f "$deb" "$1")
  [ "$value" = "$2" ] || fail "$1 is '$value', expected '$2'"
}
expect_field Package corvane
expect_field Version 1.0.0
expect_field Architecture "$(dpkg --print-architecture)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Section)" ] || fail "no Section"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

expected=(
  "./usr/share/applications/$id.desktop"
  "./usr/share/icons/hicolor/32x32/apps/$id.png"
  "./usr/share/icons/hicolor/128x128/apps/$id.png"
  "./usr/share/icons/hicolor/256x256/apps/$id.png"
)
if [ "$with_program" = yes ]; then
  expected+=(./usr/bin/corvane ./usr/lib/corvane/web-extensions/libkeel-bridge.so)
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libwebkit2gtk-4.1-0 libgtk-3-0 bubblewrap xdg-dbus-proxy; do
    grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
  done
fi
diff <(printf '%s\n' "${expected[@]}" | sort) \
  <(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sort) >&2 ||
  fail "file list differs from the expected one (< expected, > packaged)"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
entry="$root/usr/share/applications/$id.desktop"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
# The window reports the identifier as its class and icon name; the entry must name the same.
for line in "Exec=corvane" "Icon=$id" "StartupWMClass=$id"; do
  grep -qx "$line" "$entry" || fail "desktop entry lacks '$line'"
done
for pair in 32x32.png:32x32 128x128.png:128x128 128x128@2x.png:256x256; do
  cmp -s "$icons/${pair%%:*}" "$root/usr/share/icons/hicolor/${pair##*:}/apps/$id.png" ||
    fail "hicolor ${pair##*:} icon is not icons/${pair%%:*}"
done
if [ "$with_program" = yes ]; then
  [ -x "$root/usr/bin/corvane" ] || fail "usr/bin/corvane is not executable"
fi
echo "package check: $(basename "$deb") passed"
