#!/usr/bin/env bash
# A clone with nothing beside it must configure, and what it configures must not name any place
# outside itself but the system's: the source tree is copied into an otherwise empty folder and
# configured there, and every existing absolute path in the generated build files is checked.
#   configure-alone.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/alone/corvane
mkdir -p "$copy"

# The files a clone has: tracked ones and new ones not ignored, never a build folder.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    tar -C "$source_dir" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$copy" -xf -
else
  tar -C "$source_dir" --exclude=./build -cf - . | tar -C "$copy" -xf -
fi

if ! cmake -S "$copy" -B "$copy/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >"$scratch/configure.log" 2>&1; then
  cat "$scratch/configure.log" >&2
  echo "FAIL: a copy with nothing beside it does not configure" >&2
  exit 1
fi

# Words that look like absolute paths and exist on this machine; URLs ("//host/...") are not.
outside=$(
  grep -rIohE "(^|[][[:space:]\"'=;:(])/[^[:space:]\"';:\$<>(),|]+" "$copy/build" \
    --exclude=CMakeOutput.log --exclude=CMakeError.log |
    sed -E "s/^[][[:space:]\"'=;:(]//" | grep -v '^//' | sort -u |
    while IFS= read -r path; do
      case $path in
        "$copy" | "$copy"/*) continue ;;
        /usr | /usr/* | /bin | /bin/* | /sbin | /sbin/* | /lib | /lib/* | /lib64 | /lib64/*) continue ;;
        /etc | /etc/* | /dev/* | /proc/*) continue ;;
      esac
      if [ -e "$path" ]; then echo "$path"; fi
    done
)
if [ -n "$outside" ]; then
  echo "FAIL: the configured copy names paths outside the source tree and the system:" >&2
  echo "$outside" >&2
  exit 1
fi
echo "a copy alone in $scratch/alone configures and names nothing outside itself"
