#!/usr/bin/env bash
# Sets up, builds and runs every benchmark program (release build in build-bench).
#   scripts/bench.sh            every program, full timings
#   scripts/bench.sh --quick    bench_mixed alone (every JSON library and the
#                               event readers, warm and mixed workload, the
#                               memory table, the goals table) with short
#                               timings: a few minutes. Its goals table says
#                               where the thread scaling is (bench_threads,
#                               which the full run runs).
# Other arguments go to each program (e.g. --benchmark_filter=canada).
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
args=()
for a in "$@"; do
  if [ "$a" = --quick ]; then quick=1; else args+=("$a"); fi
done
ZOR_WITH_BENCH=1 scripts/setup.sh
BUILD_DIR=build-bench BUILD_TYPE=Release scripts/build.sh -DZOR_BUILD_BENCH=ON -DZOR_BUILD_TESTS=OFF
if [ "$quick" = 1 ]; then
  ZOR_BENCH_QUICK=1 build-bench/bench/mixed/bench_mixed "${args[@]}"
  exit
fi
for b in build-bench/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $b"
  "$b" "${args[@]}"
done
