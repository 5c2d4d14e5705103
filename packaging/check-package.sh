#!/usr/bin/env bash
# Builds the Debian package from a finished build into OUT_DIR (where the lintian and AppStream
# tests find it) and checks what it installs: control fields, the file list, the desktop entry,
# the icons, the changelog and the AppStream metadata's ties to the entry and the version.
#   check-package.sh BUILD_DIR OUT_DIR IDENTIFIER ICONS_DIR WITH_PROGRAM(yes|no)
set -euo pipefail
build=$1 out=$2 id=$3 icons=$4 with_program=$5

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "package check: $*" >&2
  exit 1
}

# An output folder of its own keeps this apart from a package built by hand in the build tree.
rm -rf "$out"
if ! cpack --config "$build/CPackConfig.cmake" -B "$out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack failed"
fi
debs=("$out"/*.deb)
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
maintainer=$(dpkg-deb -f "$deb" Maintainer)
name_and_address='^[^<>@]+ <[^<>@ ]+@[^<>@ ]+>$'
[[ $maintainer =~ $name_and_address ]] || fail "Maintainer '$maintainer' is not 'Name <address>'"
[ -n "$(dpkg-deb -f "$deb" Section)" ] || fail "no Section"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

expected=(
  "./usr/share/applications/$id.desktop"
  "./usr/share/metainfo/$id.metainfo.xml"
  "./usr/share/man/man1/corvane.1.gz"
  "./usr/share/doc/corvane/copyright"
  "./usr/share/doc/corvane/changelog.gz"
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

# The changelog's newest entry is this version, and software centres find the program's entry,
# its name and this release in the metadata.
version=$(dpkg-deb -f "$deb" Version)
newest=$(zcat "$root/usr/share/doc/corvane/changelog.gz" | head -n 1)
[[ $newest == "corvane ($version) "* ]] || fail "the changelog begins '$newest', not version $version"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
for line in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "<name>Corvane</name>" "<release version=\"$version\" date=\"[0-9-]*\"/>"; do
  grep -Eq "^ *$line\$" "$metainfo" || fail "the metainfo lacks '$line'"
done
echo "package check: $(basename "$deb") passed"
