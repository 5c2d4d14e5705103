#!/usr/bin/env bash
# Unpacks the Debian source package PACKAGE (at the version the machine's apt would install) into
# DEST, using a private apt state under DEST's parent: the machine's apt configuration, lists and
# caches are left as they are. Usage: debian-source.sh PACKAGE DEST
set -euo pipefail
package=$1
dest=$(realpath -m "$2")
[ -f "$dest/.complete" ] && exit 0

work="$dest.apt"
rm -rf "$work" "$dest"
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/unpack"

# deb-src twins of the machine's own Debian sources (same mirror, suites and keyring).
{
  for f in /etc/apt/sources.list.d/*.sources; do
    grep -q '^URIs: .*debian' "$f" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f"
    echo
  done
} >"$work/sources.sources"
if ! grep -q '^Types: deb-src' "$work/sources.sources"; then
  echo "debian-source.sh: no Debian sources in /etc/apt/sources.list.d" >&2
  exit 1
fi

apt_options=(
  -o "Dir::Etc::SourceList=/dev/null"
  -o "Dir::Etc::SourceParts=$work"
  -o "Dir::State::Lists=$work/lists"
  -o "Dir::Cache=$work/cache"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)"
)
apt-get "${apt_options[@]}" -q update >"$work/update.log"
version=$(dpkg-query -W -f='${source:Version}' "lib${package}-dev" 2>/dev/null || true)
cd "$work/unpack"
apt-get "${apt_options[@]}" -q source --download-only "${package}${version:+=$version}" \
  >"$work/source.log"
dpkg-source --no-check -x ./*.dsc "$dest" >"$work/unpack.log"
touch "$dest/.complete"
rm -rf "$work"
