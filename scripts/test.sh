#!/usr/bin/env bash
# Sets up and builds Trovalix, then runs every test through CTest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
build="${TROVALIX_BUILD_DIR:-$here/../build}"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
