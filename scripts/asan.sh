#!/usr/bin/env bash
# Builds the logic and command tests (tests/core, tests/cli, and the programs
# they run) with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $TROVALIX_ASAN_BUILD_DIR) and runs them; any report of
# either ends its test program with a failure. Extra arguments go to ctest.
#
# Leak reports are off: Qt's and fontconfig's caches live until exit by design,
# and the tests that run the command under `ulimit -v` skip themselves in this
# build (the sanitizer reserves more address space than such limits allow).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/.." && pwd)"
build="${TROVALIX_ASAN_BUILD_DIR:-$top/build-asan}"

targets=(trovalix-report trovalix-report-pictures)
for source in "$top"/tests/core/tst_*.cpp "$top"/tests/cli/tst_*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
      -DTROVALIX_SANITIZE=address,undefined >/dev/null
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)"

export ASAN_OPTIONS="halt_on_error=1 detect_leaks=0 abort_on_error=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 ${UBSAN_OPTIONS:-}"
cd "$build"
ctest --output-on-failure -j"$(nproc)" -R '^(core|cli)\.' "$@"
