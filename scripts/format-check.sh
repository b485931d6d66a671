#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the repository's .clang-format
# style; `clang-format -i FILE` puts a file right.
set -euo pipefail
cd "$(dirname "$0")/.."
ZOR_WITH_FORMAT=1 scripts/setup.sh
git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc' | xargs -0 -r clang-format --dry-run --Werror
echo "format: every tracked C++ file matches .clang-format"
