#!/usr/bin/env bash
# What --version-info costs: scans a folder of 1,000 DLL-like PE files (made by
# make_pe_folder.py) with trovalix-report, with and without the option, and
# prints the median wall and processor time of the runs, with the page cache warm and
# with these files' pages dropped from it (only theirs: posix_fadvise).
#   bench/version_info.sh [COUNT] [RUNS]      (defaults: 1000 files, 5 runs)
# Needs a build (scripts/setup.sh); TROVALIX_BUILD_DIR picks another one.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${TROVALIX_BUILD_DIR:-$here/../build}"
report="$build/src/trovalix-report"
count="${1:-1000}"
runs="${2:-5}"
folder="$(mktemp -d /tmp/trovalix-bench-XXXXXX)"
trap 'rm -rf "$folder"' EXIT

python3 "$here/make_pe_folder.py" "$folder/dlls" "$count"

drop_cache() {
  python3 - "$folder/dlls" <<'PY'
import os, sys
for name in os.listdir(sys.argv[1]):
    fd = os.open(os.path.join(sys.argv[1], name), os.O_RDONLY)
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)
PY
}

# Prints the median wall and processor (user + system) seconds of the runs.
measure() {
  local cache="$1"; shift
  local lines=() TIMEFORMAT='%R %U %S'
  for ((i = 0; i < runs; i++)); do
    [ "$cache" = cold ] && drop_cache
    lines+=("$( { time "$report" "$@" "$folder/dlls" >"$folder/out.csv" 2>/dev/null; } 2>&1 )")
  done
  printf '%s\n' "${lines[@]}" | python3 -c '
import statistics, sys
label = sys.argv[1]
runs = [[float(x) for x in line.split()] for line in sys.stdin if line.strip()]
wall = [r[0] for r in runs]
cpu = [r[1] + r[2] for r in runs]
print("%-24s wall median %.3f s (min %.3f, max %.3f)   cpu median %.3f s"
      % (label, statistics.median(wall), min(wall), max(wall), statistics.median(cpu)))
' "$cache $*"
}

# Reading every file whole, for comparison.
read_all() {
  drop_cache
  local start end
  start=$(date +%s.%N)
  cat "$folder"/dlls/* >/dev/null
  end=$(date +%s.%N)
  printf '%-32s %.3f s\n' "cold: reading every file whole" "$(awk -v a="$start" -v b="$end" "BEGIN { print b - a }")"
}

"$report" --version-info "$folder/dlls" >"$folder/out.csv" 2>/dev/null
versions=$(grep -c '"1\.0\.[0-9]*"' "$folder/out.csv" || true)
echo "rows with a version: $versions of $count"
for cache in warm cold; do
  measure "$cache"
  measure "$cache" --version-info
done
read_all
