#!/usr/bin/env bash
# Builds the version reader's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ (or $TROVALIX_FUZZ_BUILD_DIR) and runs it:
#   scripts/fuzz.sh            every input of the seed corpus once, as CI does
#   scripts/fuzz.sh SECONDS    fuzz for SECONDS on one core; inputs that find new
#                              paths are kept in build-fuzz/corpus/, a crash is
#                              written to build-fuzz/ as crash-*
# The packages it needs (clang, libclang-rt-14-dev) are installed by scripts/setup.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/.." && pwd)"
build="${TROVALIX_FUZZ_BUILD_DIR:-$top/build-fuzz}"
seeds="$top/fuzz/corpus/version"

cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTROVALIX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target version_fuzzer -j"$(nproc)"
fuzzer="$build/fuzz/version_fuzzer"

if [ $# -eq 0 ]; then
  inputs=("$seeds"/*)
  "$fuzzer" "${inputs[@]}" 2>"$build/corpus-run.log" || { cat "$build/corpus-run.log" >&2; exit 1; }
  echo "version_fuzzer: ${#inputs[@]} seed inputs ran clean"
else
  mkdir -p "$build/corpus"
  cd "$build"
  exec "$fuzzer" -max_total_time="$1" -dict="$top/fuzz/version.dict" \
       -print_final_stats=1 "$build/corpus" "$seeds"
fi
