#!/usr/bin/env bash
# Builds the fuzz targets with clang as libFuzzer programs (ASan + UBSan, in
# ${BUILD_DIR:-build-fuzz}) and runs each for ZOR_FUZZ_SECONDS (default 30)
# seconds, starting from a copy of its seed corpus in fuzz/corpus/<target>/.
# Total time is bounded: the build plus the seconds per target. A crash
# leaves its input in <build dir>/artifacts/<target>/ and fails the run;
# add it to the target's corpus as a regression once it is mended.
# Arguments, if any, name the targets to run (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is not installed (apt-get install clang libclang-rt-dev)" >&2
  exit 1
fi
scripts/setup.sh
build_dir=${BUILD_DIR:-build-fuzz}
seconds=${ZOR_FUZZ_SECONDS:-30}
jobs=${ZOR_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOR_FUZZ=ON \
  -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_EXAMPLES=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*.cpp; do
    name=$(basename "$source" .cpp)
    [ "$name" = replay_main ] || targets+=("$name")
  done
fi
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]/#/fuzz_}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for name in "${targets[@]}"; do
  work="$build_dir/corpus/$name"
  artifacts="$build_dir/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
  echo "== $name: $seconds s"
  if ! "$build_dir/fuzz/fuzz_$name" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=16384 -print_final_stats=1 -artifact_prefix="$artifacts/" 2>"$build_dir/fuzz_$name.log"; then
    failed+=("$name")
    tail -40 "$build_dir/fuzz_$name.log" >&2
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build_dir/fuzz_$name.log" || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failures in ${failed[*]} (inputs in $build_dir/artifacts/)" >&2
  exit 1
fi
