#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, starting from its committed seed
# corpus (tests/fuzz/corpus/<target>/) copied to a scratch folder, so the repository stays as is.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
seconds=${FUZZ_SECONDS:-30}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$scratch/$name"
  [ -d "$here/corpus/$name" ] && cp -r "$here/corpus/$name/." "$scratch/$name/"
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$scratch/" "$scratch/$name" >"$scratch/$name.log" 2>&1; then
    cat "$scratch/$name.log"
    echo "$name failed; the input that failed:"
    for f in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-*; do
      [ -e "$f" ] && od -c "$f" | head -n 20
    done
    exit 1
  fi
  tail -n 12 "$scratch/$name.log"
done
