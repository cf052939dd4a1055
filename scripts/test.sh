#!/usr/bin/env bash
# Sets up and builds Trovalix, runs the version reader's fuzz target over its
# seed corpus (built with clang and the sanitizers, in build-fuzz/), runs
# every test through CTest, then the tests that start threads built with
# ThreadSanitizer (scripts/tsan.sh, in build-tsan/), and the logic and command
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/asan.sh, in build-asan/).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
"$here/fuzz.sh"
build="${TROVALIX_BUILD_DIR:-$here/../build}"
(cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@")
"$here/tsan.sh"
"$here/asan.sh"
