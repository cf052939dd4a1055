#!/usr/bin/env bash
# What comparing two scans costs against reading one: trovalix-report --import
# of an export of ENTRIES entries, and --compare of two such exports (the
# second the first a week on, bench/make_export.py), in turn round after
# round. Prints each command's median wall-clock time and its peak memory
# (GNU time, %M, the largest over the rounds) and the ratios of the two.
#
#   bench/compare_scans.sh [--rounds N] [--entries N] [--dir DIR]
#
# Defaults: 7 rounds, 1,000,000 entries, the exports kept in
# /var/tmp/trovalix-bench/exports for later runs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${TROVALIX_BUILD_DIR:-$here/../build}"
rounds=7
entries=1000000
dir=/var/tmp/trovalix-bench/exports
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --entries) entries="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "compare_scans.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -x /usr/bin/time ] || { echo "compare_scans.sh: GNU time is needed (Debian package time)" >&2; exit 1; }
report="$build/src/trovalix-report"
[ -x "$report" ] || { echo "compare_scans.sh: build trovalix-report first ($report)" >&2; exit 1; }

mkdir -p "$dir"
old="$dir/old-$entries.json"
new="$dir/new-$entries.json"
[ -f "$old" ] || python3 "$here/make_export.py" "$old" "$entries" 1
[ -f "$new" ] || python3 "$here/make_export.py" "$new" "$entries" 1 changed

runs="$(mktemp -d)"
trap 'rm -rf "$runs"' EXIT
# One run: "seconds kilobytes" appended to the command's file.
run() {
  local name="$1"; shift
  /usr/bin/time -f "%e %M" -o "$runs/last" "$@" >/dev/null 2>"$runs/stderr" || {
    cat "$runs/stderr" >&2; echo "compare_scans.sh: $name failed" >&2; exit 1; }
  cat "$runs/last" >>"$runs/$name"
}
import_cmd=("$report" --cluster-size 4096 --import "$old")
compare_cmd=("$report" --cluster-size 4096 --compare "$old" "$new")
load_start="$(cut -d' ' -f1-3 /proc/loadavg)"
run warmup "${import_cmd[@]}"
run warmup "${compare_cmd[@]}"
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then
    run import "${import_cmd[@]}"; run compare "${compare_cmd[@]}"
  else
    run compare "${compare_cmd[@]}"; run import "${import_cmd[@]}"
  fi
done
load_end="$(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
peak() { sort -n | tail -1; }
import_time="$(cut -d' ' -f1 "$runs/import" | median)"
compare_time="$(cut -d' ' -f1 "$runs/compare" | median)"
import_mem="$(cut -d' ' -f2 "$runs/import" | peak)"
compare_mem="$(cut -d' ' -f2 "$runs/compare" | peak)"
sizes="$(du -k "$old" "$new" | awk '{ s = s sep int($1 / 1024) " MB"; sep = ", " } END { print s }')"

echo "Exports of $entries entries each ($sizes), $rounds rounds, load average $load_start at the start, $load_end at the end"
echo
echo "| command | median time | peak memory |"
echo "|---|---|---|"
printf '| `--import OLD` | %.2f s | %d MB |\n' "$import_time" $((import_mem / 1024))
printf '| `--compare OLD NEW` | %.2f s | %d MB |\n' "$compare_time" $((compare_mem / 1024))
awk -v ct="$compare_time" -v it="$import_time" -v cm="$compare_mem" -v im="$import_mem" \
  'BEGIN { printf "| compare / import | %.2fx (target at most 2.5x) | %.2fx (target at most 2x) |\n", ct / it, cm / im }'
