#!/usr/bin/env bash
# Runs every benchmark binary of a bench build, then the harnesses that time the same work in
# another engine for comparison. Figures are printed, never judged.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for bench in "$build"/bench/bench_*; do
  [ -x "$bench" ] || continue
  name=$(basename "$bench")
  echo "== $name"
  "$bench" | tee "$scratch/$name.txt"
done

# URL parsing next to Node.js's URL class on the same inputs, base text included on both sides.
echo "== url_node.mjs"
if ! command -v node >/dev/null; then
  echo "node is not installed: no Node.js comparison (the keel figures above stand alone)"
  exit 0
fi
testdata=$(sed -n 's/^CORVANE_TESTDATA_DIR:PATH=//p' "$build/CMakeCache.txt")
node "$here/url_node.mjs" "$testdata/url/urltestdata.json" | tee "$scratch/node.txt"
median() { sed -n "s/^$1: .*median \([0-9.]*\),.*/\1/p" "$2"; }
ours=$(median url_parse_with_base_text "$scratch/bench_url.txt")
theirs=$(sed -n 's/.*new URL: .*median \([0-9.]*\),.*/\1/p' "$scratch/node.txt")
awk -v ours="$ours" -v theirs="$theirs" 'BEGIN {
  printf "median ns per URL, base text included: keel %.1f, node %.1f; node/keel = %.2f\n",
         ours, theirs, theirs / ours }'
