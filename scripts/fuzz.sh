#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ (or $TROVALIX_FUZZ_BUILD_DIR) and runs them:
#   scripts/fuzz.sh                   every input of each seed corpus once, as CI does
#   scripts/fuzz.sh SECONDS [TARGET]  fuzz TARGET (version, the default, or export)
#                                     for SECONDS on one core; inputs that find new
#                                     paths are kept in build-fuzz/corpus-TARGET/,
#                                     a crash is written to build-fuzz/ as crash-*
# The packages it needs (clang, libclang-rt-14-dev) are installed by scripts/setup.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/.." && pwd)"
build="${TROVALIX_FUZZ_BUILD_DIR:-$top/build-fuzz}"
targets=(version export)

cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTROVALIX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target version_fuzzer export_fuzzer -j"$(nproc)"

if [ $# -eq 0 ]; then
  for target in "${targets[@]}"; do
    inputs=("$top/fuzz/corpus/$target"/*)
    "$build/fuzz/${target}_fuzzer" "${inputs[@]}" 2>"$build/corpus-run-$target.log" \
      || { cat "$build/corpus-run-$target.log" >&2; exit 1; }
    echo "${target}_fuzzer: ${#inputs[@]} seed inputs ran clean"
  done
else
  target="${2:-version}"
  dict=()
  [ -f "$top/fuzz/$target.dict" ] && dict=(-dict="$top/fuzz/$target.dict")
  mkdir -p "$build/corpus-$target"
  cd "$build"
  exec "$build/fuzz/${target}_fuzzer" -max_total_time="$1" "${dict[@]}" \
       -print_final_stats=1 "$build/corpus-$target" "$top/fuzz/corpus/$target"
fi
