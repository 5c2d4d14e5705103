#!/usr/bin/env bash
# lintian on the package that the "package" test built: no error and no warning may remain.
# Informational tags are shown, not failed on.
#   lint-package.sh PACKAGE_DIR
set -euo pipefail
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (tools/install-deps.sh installs it): the package is not linted"
  exit 77
fi
debs=("$1"/*.deb)
[ -f "${debs[0]}" ] || { echo "no package in $1" >&2; exit 1; }
# Running as root makes lintian say so on every run; that is not about the package.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "${debs[@]}" 2> >(
  grep -v 'running with root privileges is not recommended' >&2)
echo "lintian: no error and no warning in $(basename "${debs[0]}")"
