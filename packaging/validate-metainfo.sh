#!/usr/bin/env bash
# The AppStream metadata in the package that the "package" test built, as software centres'
# tools read it: strict validation of the file, then of the installed tree, which also checks
# that the desktop entry it launches is there.
#   validate-metainfo.sh PACKAGE_DIR IDENTIFIER
set -euo pipefail
if ! command -v appstreamcli >/dev/null; then
  echo "appstreamcli is not installed (tools/install-deps.sh installs appstream): not validated"
  exit 77
fi
dir=$1 id=$2
debs=("$dir"/*.deb)
[ -f "${debs[0]}" ] || { echo "no package in $dir" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "${debs[0]}" "$scratch/root"
# No network: the screenshot's address is not fetched.
appstreamcli validate --strict --no-net "$scratch/root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate-tree --strict --no-net "$scratch/root"
