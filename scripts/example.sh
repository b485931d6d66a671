#!/usr/bin/env bash
# Sets up, builds and runs the tour program of examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DZOR_BUILD_TESTS=OFF
"${BUILD_DIR:-build}/tour"
