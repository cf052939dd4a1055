#!/usr/bin/env bash
# What an output of trovalix-report that used to keep the whole tree
# (`--largest N`, `--types`) adds to a plain report of the same folder: the
# two run alternately ROUNDS times each after a warm-up round of each, and
# the medians of wall time, user + system time and peak memory printed, with
# the load average before and after.
#   bench/tree_output_cost.sh FOLDER [ROUNDS] [OPTIONS...]   (default: --largest 100)
# FOLDER: e.g. /var/tmp/trovalix-tree-bench/large (bench/make_tree.cpp).
# TROVALIX_BUILD_DIR picks another build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${TROVALIX_BUILD_DIR:-$here/../build}"
folder="${1:?usage: tree_output_cost.sh FOLDER [ROUNDS] [OPTIONS...]}"
rounds="${2:-6}"
shift $(($# < 2 ? $# : 2))
options=("$@")
((${#options[@]})) || options=(--largest 100)
times="$(mktemp -d /tmp/trovalix-tree-output-XXXXXX)"
trap 'rm -rf "$times"' EXIT
report="$times/trovalix-report"
cp "$build/src/trovalix-report" "$report" # a rebuild during the run changes nothing

run() { # KIND ARGS...: one run, its figures appended to $times/KIND
  local kind="$1"
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$times/one" "$report" "$@" "$folder" >/dev/null 2>"$times/err" || {
    echo "trovalix-report $* failed:" >&2
    cat "$times/err" "$times/one" >&2
    exit 1
  }
  cat "$times/one" >>"$times/$kind"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
run warm
run warm "${options[@]}"
rm -f "$times/warm"
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then
    run plain
    run output "${options[@]}"
  else
    run output "${options[@]}"
    run plain
  fi
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
for kind in plain output; do
  wall=$(awk '{ print $1 }' "$times/$kind" | median)
  cpu=$(awk '{ print $2 + $3 }' "$times/$kind" | median)
  peak=$(awk '{ print $4 }' "$times/$kind" | median)
  printf '%-6s wall %.2f s, user + system %.2f s, peak memory %.0f MB\n' "$kind" "$wall" "$cpu" "$(echo "$peak / 1024" | bc -l)"
  eval "cpu_$kind=$cpu"
done
awk -v a="$cpu_plain" -v b="$cpu_output" -v what="${options[*]}" \
  'BEGIN { printf "%s adds %+.1f %% of user + system time\n", what, (b / a - 1) * 100 }'
