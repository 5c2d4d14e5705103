#!/usr/bin/env bash
# Runs every benchmark of a bench build and prints its figures.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
for target in "$build"/bench/bench_*; do
  [ -x "$target" ] || continue
  echo "== $(basename "$target")"
  "$target" --benchmark_min_time=0.2
done
