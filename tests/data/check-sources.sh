#!/usr/bin/env bash
# Every data file under tests/data has its row in its folder's SOURCE.md, and its bytes are still
# the upstream ones that row names (git blob and sha256): a line-ending conversion or an edit
# fails here rather than as a puzzling conformance failure.
#   check-sources.sh [DATA_DIR]
set -euo pipefail
data=${1:-$(dirname "$0")}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

checked=0
while IFS= read -r -d '' source; do
  folder=$(dirname "$source")
  # Table rows: | file | upstream path | git blob | sha256 |
  rows=$(awk -F'|' 'NF == 6 {
    for (i = 2; i <= 5; i++) gsub(/^ +| +$/, "", $i)
    if ($4 ~ /^[0-9a-f]+$/ && length($4) == 40) print $2, $4, $5 }' "$source")
  for file in "$folder"/*; do
    name=$(basename "$file")
    [ "$name" = SOURCE.md ] && continue
    grep -q "^$name " <<<"$rows" || fail "$file has no row in $source"
  done
  while read -r name blob sha256; do
    [ -n "$name" ] || continue
    file=$folder/$name
    if [ ! -f "$file" ]; then
      fail "$source names $name, which is not there"
      continue
    fi
    actual=$(sha256sum <"$file" | cut -d' ' -f1)
    [ "$actual" = "$sha256" ] || fail "$file: sha256 $actual, SOURCE.md says $sha256"
    # A git blob's name is the SHA-1 of "blob <size>\0" and the bytes.
    actual=$( { printf 'blob %d\0' "$(stat -c %s "$file")"; cat "$file"; } | sha1sum | cut -d' ' -f1)
    [ "$actual" = "$blob" ] || fail "$file: git blob $actual, SOURCE.md says $blob"
    checked=$((checked + 1))
  done <<<"$rows"
done < <(find "$data" -name SOURCE.md -print0)

[ "$checked" -gt 0 ] || fail "no data files listed under $data"
[ "$failures" -eq 0 ] || exit 1
echo "$checked data files match their SOURCE.md rows"
