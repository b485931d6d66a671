#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite through ctest.
# ZOR_SANITIZE=1 builds with AddressSanitizer + UndefinedBehaviorSanitizer
# (in build-asan unless BUILD_DIR says otherwise). CXX=clang++ BUILD_DIR=build-clang
# builds and runs it with clang. ZOR_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Tests on explicitly: a build tree the tour configured keeps them off otherwise.
extra=(-DZOR_BUILD_TESTS=ON)
if [ "${ZOR_SANITIZE:-0}" = 1 ]; then
  export BUILD_DIR=${BUILD_DIR:-build-asan}
  extra+=(-DZOR_SANITIZE=ON)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
scripts/build.sh "${extra[@]}"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --no-tests=error -j "${ZOR_JOBS:-$(nproc)}"
