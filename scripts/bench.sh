#!/usr/bin/env bash
# Sets up, builds and runs every benchmark program (release build in build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
ZOR_WITH_BENCH=1 scripts/setup.sh
BUILD_DIR=build-bench BUILD_TYPE=Release scripts/build.sh -DZOR_BUILD_BENCH=ON -DZOR_BUILD_TESTS=OFF
for b in build-bench/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $b"
  "$b" "$@"
done
