#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only when one is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  clang-16 libclang-rt-16-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev libicu-dev libbrotli-dev libsqlite3-dev
  clang-format nlohmann-json3-dev libsimdjson-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev openssl
  xvfb xauth xdotool x11-utils desktop-file-utils dpkg-dev file dbus-daemon lintian appstream
  bubblewrap xdg-dbus-proxy hunspell-en-us gsettings-desktop-schemas
  g++-mingw-w64-x86-64-posix wine wine64 nsis python3-pefile nodejs
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
