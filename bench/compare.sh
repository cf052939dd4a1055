#!/usr/bin/env bash
# Times trovalix-report against du -sb, ncdu and gdu on generated folder trees,
# the tools run in turn round after round, and prints for each tool the median
# time, its ratio to trovalix-report, its median user + system CPU time (less
# noisy than the wall time on a shared machine) and its peak memory.
#
#   bench/compare.sh [--rounds N] [--cold-rounds N] [--sizes LIST] [--dir DIR]
#
#   small  200,000 files in 60,000 folders, warm cache
#   cold   the same tree, cold cache: run as root, the page, dentry and inode
#          caches are dropped (sync; echo 3 > /proc/sys/vm/drop_caches) before
#          every run; without root this size is left out
#   large  1,000,000 files in 300,000 folders, warm cache
#   flat   10,000 files and 10,000 empty folders in one folder: the cost of
#          many rows, of the version option and of the tree's subfolder loading
#   wide   100,000 files in one folder, and 300,000 with the time and memory
#          of their printed report (PDF): the cost of rows; and the window's
#          time from selecting the 100,000-file folder to its rows on screen
#
# LIST is comma-separated; the default is all of them. Cold rounds default to 5.
#
# The trees are made once under DIR (default /var/tmp/trovalix-bench, a path
# without blanks; about
# 1.5 GB of folders for the large one, the files are sparse) and kept for later
# runs. Installs what it needs (ncdu, gdu, GNU time) and builds Trovalix first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/.." && pwd)"
build="${TROVALIX_BUILD_DIR:-$top/build}"

rounds=11
cold_rounds=5
sizes="small,cold,large,flat,wide"
dir=/var/tmp/trovalix-bench
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --cold-rounds) cold_rounds="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "compare.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

# --- what the benchmark needs --------------------------------------------------
need=()
for pkg in ncdu gdu time pkg-config; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >&2
fi
"$top/scripts/setup.sh" >&2
report="$build/src/trovalix-report"

mkdir -p "$dir"
maker="$dir/make_tree"
if [ ! -x "$maker" ] || [ "$here/make_tree.cpp" -nt "$maker" ]; then
  g++ -O2 -std=c++20 -o "$maker" "$here/make_tree.cpp"
fi
cmake --build "$build" --target bench_load_subfolders bench_window_report >&2
loader="$build/bench/bench_load_subfolders"
window="$build/bench/bench_window_report"

# make_tree NAME FILES FOLDERS [flat]: builds the tree once; a marker beside it
# says it is complete.
make_tree() {
  local tree="$dir/$1" marker="$dir/$1.done" shape="$2 files, $3 folders, seed 1 ${4:-}"
  if [ "$(cat "$marker" 2>/dev/null)" != "$shape" ]; then
    echo "Making $tree ($shape)..." >&2
    rm -rf "$tree" "$marker"
    "$maker" "$tree" "$2" "$3" 1 ${4:-}
    echo "$shape" > "$marker"
  fi
}

# --- measuring -----------------------------------------------------------------
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

drop_caches() {
  sync
  echo 3 > /proc/sys/vm/drop_caches
}

# bench [--cold] TITLE NAME=COMMAND...: every round runs each command once,
# starting with a different one each round. Warm: one round before the first
# warms the caches. Cold (--cold): the caches are dropped before every run.
bench() {
  local cold=0 count=$rounds
  if [ "$1" = --cold ]; then cold=1; count=$cold_rounds; shift; fi
  local title="$1"; shift
  local names=() commands=() n i r k first=0
  for entry in "$@"; do names+=("${entry%%=*}"); commands+=("${entry#*=}"); done
  n=${#names[@]}
  [ "$cold" -eq 1 ] && first=1
  local times mem
  times="$(mktemp -d)"
  for ((r = first; r <= count; r++)); do
    for ((k = 0; k < n; k++)); do
      i=$(( (k + r) % n ))
      local start end argv
      read -r -a argv <<< "${commands[$i]}"
      [ "$cold" -eq 1 ] && drop_caches
      start=$EPOCHREALTIME
      /usr/bin/time -f '%M %U %S' -o "$times/mem" "${argv[@]}" >/dev/null 2>&1
      end=$EPOCHREALTIME
      if [ "$r" -gt 0 ]; then
        awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }' >> "$times/$i.time"
        awk '{ print $1 }' "$times/mem" >> "$times/$i.mem"
        awk '{ printf "%.2f\n", $2 + $3 }' "$times/mem" >> "$times/$i.cpu"
      fi
    done
  done

  echo
  echo "### $title"
  echo
  if [ "$cold" -eq 1 ]; then
    echo "$count rounds, cold cache (dropped before every run); median wall time, ratio = tool's median / trovalix-report's median, cpu = median user + system time"
  else
    echo "$count rounds, warm cache; median wall time, ratio = tool's median / trovalix-report's median, cpu = median user + system time"
  fi
  echo "(load average $(cut -d' ' -f1-3 /proc/loadavg) after the table's runs)"
  echo
  printf '| %-34s | %9s | %9s | %9s | %7s | %9s | %12s |\n' "command" "median s" "min s" "max s" "ratio" "cpu s" "peak memory"
  printf '|%s|%s|%s|%s|%s|%s|%s|\n' "------------------------------------" "-----------" "-----------" "-----------" "---------" "-----------" "--------------"
  local base
  base="$(median < "$times/0.time")"
  for ((i = 0; i < n; i++)); do
    local med lo hi peak cpu
    med="$(median < "$times/$i.time")"
    cpu="$(median < "$times/$i.cpu")"
    lo="$(sort -g "$times/$i.time" | head -1)"
    hi="$(sort -g "$times/$i.time" | tail -1)"
    peak="$(sort -n "$times/$i.mem" | tail -1)"
    printf '| %-34s | %9.3f | %9.3f | %9.3f | %6.2fx | %9.2f | %9.1f MB |\n' \
      "${names[$i]}" "$med" "$lo" "$hi" "$(awk -v a="$med" -v b="$base" 'BEGIN { print a / b }')" "$cpu" \
      "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
  done
  rm -rf "$times"
}

# peers [--cold] TREE TITLE
peers() {
  local mode=()
  if [ "$1" = --cold ]; then mode=(--cold); shift; fi
  local tree="$1"
  bench "${mode[@]}" "$2" \
    "trovalix-report=$report $tree" \
    "trovalix-report --threads 1=$report --threads 1 $tree" \
    "du -sb=du -sb $tree" \
    "ncdu -0 -x -o /dev/null=ncdu -0 -x -o /dev/null $tree" \
    "gdu -n -p=gdu -n -p $tree"
}

# --- the machine -----------------------------------------------------------------
echo "## Machine"
echo
echo "- CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores usable"
echo "- Memory: $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
echo "- Kernel: $(uname -sr); $(. /etc/os-release && echo "$PRETTY_NAME")"
echo "- Trees on: $(df -T "$dir" | awk 'NR == 2 { print $2 " (" $1 ")" }')"
echo "- Tools: $(du --version | head -1); $(ncdu -v); gdu $(gdu -v | awk '/Version/ { print $2 }')"
echo "- Load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

IFS=, read -r -a wanted <<< "$sizes"
for size in "${wanted[@]}"; do
  case "$size" in
    small)
      make_tree small 200000 60000
      peers "$dir/small" "200,000 files in 60,000 folders" ;;
    cold)
      if [ "$(id -u)" -ne 0 ]; then
        echo "compare.sh: the cold rounds need root to drop the caches; left out" >&2
        continue
      fi
      make_tree small 200000 60000
      peers --cold "$dir/small" "200,000 files in 60,000 folders, cold cache" ;;
    large)
      make_tree large 1000000 300000
      peers "$dir/large" "1,000,000 files in 300,000 folders" ;;
    flat)
      make_tree flat 10000 10001 flat
      bench "10,000 files and 10,000 empty folders in one folder: rows and the version option" \
        "trovalix-report=$report $dir/flat" \
        "trovalix-report --version-info=$report --version-info $dir/flat" \
        "du -sb=du -sb $dir/flat"
      echo
      echo "The tree's subfolder loading (median of $rounds):"
      echo
      echo "- one folder of 10,000 folders: $("$loader" "$dir/flat" "$rounds" | paste -sd ';' | sed 's/;/; /')"
      if [ -d "$dir/small" ]; then
        echo "- the 200,000-file tree: $("$loader" "$dir/small" "$rounds" | paste -sd ';' | sed 's/;/; /')"
      fi ;;
    wide)
      make_tree wide 100000 0 flat
      make_tree wide300 300000 0 flat
      bench "100,000 files in one folder: rows" \
        "trovalix-report=$report $dir/wide" \
        "trovalix-report --files-folder=$report --files-folder $dir/wide" \
        "du -sb=du -sb $dir/wide" \
        "ncdu -0 -x -o /dev/null=ncdu -0 -x -o /dev/null $dir/wide" \
        "gdu -n -p=gdu -n -p $dir/wide"
      echo
      echo "The window, from selecting the folder to its rows on screen (offscreen, median of $rounds; compare"
      echo "trovalix-report's median above):"
      echo
      echo "- $(QT_QPA_PLATFORM=offscreen "$window" "$dir/wide" "$rounds" 2>/dev/null)"
      bench "300,000 files in one folder: rows and the printed report" \
        "trovalix-report=$report $dir/wide300" \
        "trovalix-report --pdf=$report --pdf $dir/wide300.pdf $dir/wide300" \
        "du -sb=du -sb $dir/wide300" \
        "ncdu -0 -x -o /dev/null=ncdu -0 -x -o /dev/null $dir/wide300"
      rm -f "$dir/wide300.pdf" ;;
    *) echo "compare.sh: unknown size '$size'" >&2; exit 2 ;;
  esac
done
echo
echo "- Load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
