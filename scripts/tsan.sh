#!/usr/bin/env bash
# Builds the suites whose values are shared or released across threads (the
# document model, the light model, the telemetry, compiled JSON schemas) under ThreadSanitizer and
# runs them through ctest, in ${BUILD_DIR:-build-tsan}. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir=${BUILD_DIR:-build-tsan}
suites=(docjson_tests docjson_parser_tests docjson_ops_tests uLightJSON_tests telemetry_tests jsonschema_tests)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DZOR_BUILD_TESTS=ON \
  -DZOR_BUILD_EXAMPLES=OFF -DZOR_TSAN=ON >/dev/null
jobs=${ZOR_JOBS:-$(nproc)}
cmake --build "$build_dir" -j "$jobs" --target "${suites[@]}"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# Only these suites were built; ctest lists the other suites as
# "<suite>_NOT_BUILT", and the fuzz corpus replays and README examples as not found.
# The 4 GiB texts of LongText run on one thread and take over 11 GiB of
# ThreadSanitizer's shadow memory; the plain and ASan runs cover them.
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs" \
  -E '(_NOT_BUILT$|^fuzz_replay\.|^readme_example\.|^LongText\.)'
