#!/usr/bin/env bash
# Checks the project's own names with clang-tidy as .clang-tidy says (one
# case style for local variables, constants and parameters) over every source
# file the build compiles: the libraries, the zor command, the tests, the fuzz
# targets and the examples (the benchmarks too when BUILD_BENCH=ON, which
# needs the peer libraries). Any report fails the run. The compile commands
# come from a clang configure in ${BUILD_DIR:-build-tidy}; nothing is built.
set -euo pipefail
cd "$(dirname "$0")/.."
CXX=clang++ ZOR_WITH_TIDY=1 scripts/setup.sh
build_dir=${BUILD_DIR:-build-tidy}
CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DZOR_BUILD_TESTS=ON \
  -DZOR_BUILD_EXAMPLES=ON -DZOR_BUILD_TOOLS=ON -DZOR_BUILD_BENCH="${BUILD_BENCH:-OFF}" >/dev/null
jobs=${ZOR_JOBS:-$(nproc)}
# The project's files among those the build compiles (not the generated ones,
# nor tests/utf8/compile, whose programs must fail to compile).
root=$(pwd)
build_abs=$(cd "$build_dir" && pwd)
grep -o '"file": "[^"]*"' "$build_dir/compile_commands.json" | sed 's/^"file": "//; s/"$//' | sort -u |
  grep "^$root/" | grep -v -e "^$build_abs/" -e "^$root/tests/utf8/compile/" >"$build_dir/tidy-files.txt"
[ -s "$build_dir/tidy-files.txt" ] || { echo "no source files in $build_dir/compile_commands.json" >&2; exit 1; }
if ! xargs -P "$jobs" -n 4 clang-tidy -p "$build_dir" --quiet <"$build_dir/tidy-files.txt" >"$build_dir/tidy.log" 2>&1; then
  grep -E "(warning|error):" "$build_dir/tidy.log" | sort -u >&2 || cat "$build_dir/tidy.log" >&2
  echo "tidy: the names above break .clang-tidy's rules" >&2
  exit 1
fi
echo "tidy: $(wc -l <"$build_dir/tidy-files.txt") files, every local name as .clang-tidy says"
