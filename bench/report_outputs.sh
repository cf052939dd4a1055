#!/usr/bin/env bash
# Writes what trovalix-report makes of a few folders into OUTDIR: the CSV and
# the summary line for every sort column in both directions and a few option
# sets, in three locales, and bar and pie charts as PNG. Run it before and
# after a change to the report code and compare the two folders
# (diff -r): the outputs are meant to stay byte for byte the same.
#   bench/report_outputs.sh OUTDIR
# Folders: /var/tmp/trovalix-bench/{small,wide} (bench/compare.sh makes them)
# and a folder of awkward names, times and modes made here on first use
# (/var/tmp/trovalix-bench/odd). TROVALIX_BUILD_DIR picks another build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${TROVALIX_BUILD_DIR:-$here/../build}"
out="${1:?usage: report_outputs.sh OUTDIR}"
# A copy of the programs, so that a rebuild during the run cannot mix two
# builds (charts are drawn by the second, found beside the first).
snapshot="$(mktemp -d /tmp/trovalix-outputs-XXXXXX)"
trap 'rm -rf "$snapshot"' EXIT
cp "$build/src/trovalix-report" "$build/src/trovalix-report-pictures" "$snapshot/"
report="$snapshot/trovalix-report"
base=/var/tmp/trovalix-bench
odd="$base/odd"
mkdir -p "$out"

make_odd() {
  local d="$odd.tmp"
  rm -rf "$d"
  mkdir -p "$d"
  python3 "$here/make_pe_folder.py" "$d" 6 >/dev/null
  python3 - "$d" <<'PY'
import os, sys
d = os.fsencode(sys.argv[1])
names = [b'plain', b'Plain', b'PLAIN', b'a,comma', b'a"quote"', b'new\nline', b'\xff\xfeinvalid',
         b'caf\xc3\xa9', b'cafe', b'Caf\xc3\xa9', b'\xc3\xa9t\xc3\xa9', b'.hidden', b'.Hidden', b'(Files)',
         b'(Free Space)', b'10', b'9', b'-dash', b'_under', b' space', b'tab\tname', b'\xe6\x97\xa5\xe6\x9c\xac',
         b'Zebra', b'zebra', b'a' * 200, b'same1', b'same2', b'same3', b'empty']
sizes = [0, 1, 1023, 1024, 1025, 4095, 4096, 4097, 512 * 1024 + 511, 1048575, 1048576, 1572864, 2500000, 3000]
# 1992-03-04 00:00:00 UTC and friends: midnights, noon, DST changes, year 2038.
times = [0, 699667200, 699710400, 1711846799, 1711846800, 1729990800, 2147483647, 2147483648, 1000000000, 86399]
for i, name in enumerate(names):
    path = os.path.join(d, name)
    if name in (b'(Files)', b'same1', b'same2'):
        os.mkdir(path)
        with open(os.path.join(path, b'inner'), 'wb') as f:
            f.write(b'x' * sizes[(i * 3) % len(sizes)])
    else:
        with open(path, 'wb') as f:
            f.write(b'y' * (0 if name == b'empty' else sizes[i % len(sizes)]))
    os.chmod(path, [0o644, 0o755, 0o444, 0o600][i % 4] | (0o111 if os.path.isdir(path) else 0))
    os.utime(path, (times[i % len(times)], times[i % len(times)]), follow_symlinks=False)
os.symlink(b'plain', os.path.join(d, b'link'))
os.truncate(os.path.join(d, b'Zebra'), 50 * 1024 * 1024)  # sparse
for name in os.listdir(d):
    if name.endswith(b'.dll'):
        os.utime(os.path.join(d, name), (1600000000, 1600000000))
PY
  mv "$d" "$odd"
}
[ -d "$odd" ] || make_odd

sorts="name actual allocated efficiency slice version modified attributes"
export TZ=Europe/Berlin
for loc in C de_DE.UTF-8 en_US.UTF-8; do
  for tree in small odd wide; do
    [ -d "$base/$tree" ] || { echo "missing $base/$tree" >&2; exit 1; }
    runs=()
    for s in $sorts; do
      runs+=("--sort $s --ascending" "--sort $s --descending")
    done
    optsets=("--files-folder" "--megabytes" "--files-folder --megabytes")
    [ "$tree" = wide ] || optsets+=("--version-info" "--version-info --files-folder")
    for opts in "${optsets[@]}"; do
      for s in "name --ascending" "allocated --descending" "version --ascending" "modified --descending"; do
        runs+=("$opts --sort $s")
      done
    done
    for args in "${runs[@]}"; do
      tag="$loc.$tree.$(echo "$args" | tr -d ' -')"
      # shellcheck disable=SC2086
      (cd "$base" && LC_ALL="$loc" LANG="$loc" "$report" $args "$tree") >"$out/$tag.csv" 2>"$out/$tag.err" || echo "exit $?" >>"$out/$tag.err"
    done
  done
done
# Charts: the charted column follows the sort; the bar chart shows up to 1000 rows.
for tree in small odd wide; do
  for s in name actual allocated efficiency slice; do
    for kind in bar pie; do
      [ "$tree" = wide ] && [ "$s" != allocated ] && continue
      tag="chart.$tree.$kind.$s"
      (cd "$base" && LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 "$report" --chart "$kind" --png "$out/$tag.png" \
        --sort "$s" "$tree") 2>"$out/$tag.err" || echo "exit $?" >>"$out/$tag.err"
    done
  done
done
echo "$(ls "$out" | wc -l) files in $out"
