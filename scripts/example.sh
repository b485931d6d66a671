#!/usr/bin/env bash
# Sets up, builds and runs the tour programs of examples/: the tour of the
# modules, then the database round trip (SQLite, in a temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DZOR_BUILD_TESTS=OFF
"${BUILD_DIR:-build}/tour"
echo
"${BUILD_DIR:-build}/db_tour"
