#!/usr/bin/env bash
# keel's URL parser over the URL Standard's test data, then Node.js's URL class on the same
# inputs when node is installed, and the ratio of the two medians.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$build/bench/url/bench_url" | tee "$scratch/keel.txt"

if ! command -v node >/dev/null; then
  echo "node is not installed: no Node.js comparison (the keel figures above stand alone)"
  exit 0
fi
node "$here/url_node.mjs" "$here/../../tests/data/url/urltestdata.json" | tee "$scratch/node.txt"
# Both sides parse the base text here, as `new URL(input, base)` must.
ours=$(sed -n 's/^url_parse_with_base_text: .*median \([0-9.]*\),.*/\1/p' "$scratch/keel.txt")
theirs=$(sed -n 's/.*new URL: .*median \([0-9.]*\),.*/\1/p' "$scratch/node.txt")
awk -v ours="$ours" -v theirs="$theirs" 'BEGIN {
  printf "median ns per URL, base text included: keel %.1f, node %.1f; node/keel = %.2f\n",
         ours, theirs, theirs / ours }'
