#!/usr/bin/env bash
# What `trovalix-report --largest N` adds to a plain report of the same
# folder: the two run alternately ROUNDS times each after a warm-up round of
# each, and the medians of wall time, user + system time and peak memory
# printed, with the load average before and after.
#   bench/largest_cost.sh FOLDER [ROUNDS] [N]
# FOLDER: e.g. /var/tmp/trovalix-tree-bench/large (bench/make_tree.cpp).
# TROVALIX_BUILD_DIR picks another build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${TROVALIX_BUILD_DIR:-$here/../build}"
folder="${1:?usage: largest_cost.sh FOLDER [ROUNDS] [N]}"
rounds="${2:-6}"
count="${3:-100}"
report="$(mktemp /tmp/trovalix-report-XXXXXX)"
times="$(mktemp -d /tmp/trovalix-largest-XXXXXX)"
trap 'rm -rf "$report" "$times"' EXIT
cp "$build/src/trovalix-report" "$report" # a rebuild during the run changes nothing

run() { # KIND ARGS...: one run, its figures appended to $times/KIND
  local kind="$1"
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$times/one" "$report" "$@" "$folder" >/dev/null 2>&1 || true
  cat "$times/one" >>"$times/$kind"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
run warm
run warm --largest "$count"
rm -f "$times/warm"
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then
    run plain
    run largest --largest "$count"
  else
    run largest --largest "$count"
    run plain
  fi
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
for kind in plain largest; do
  wall=$(awk '{ print $1 }' "$times/$kind" | median)
  cpu=$(awk '{ print $2 + $3 }' "$times/$kind" | median)
  peak=$(awk '{ print $4 }' "$times/$kind" | median)
  printf '%-8s wall %.2f s, user + system %.2f s, peak memory %.0f MB\n' "$kind" "$wall" "$cpu" "$(echo "$peak / 1024" | bc -l)"
  eval "cpu_$kind=$cpu"
done
awk -v a="$cpu_plain" -v b="$cpu_largest" 'BEGIN { printf "--largest adds %+.1f %% of user + system time\n", (b / a - 1) * 100 }'
