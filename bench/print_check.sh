#!/bin/bash
# Prints reports as PDF for a set of trees, sort orders, options and locales,
# and keeps what can be compared between two builds: the text of every page
# as laid out (pdftotext -layout), the page count, the fonts, and a few pages
# rendered as pictures. Run it with the old and the new build and compare the
# two folders with `diff -r`.
#
#   bench/print_check.sh BUILD/src/trovalix-report OUTDIR [WIDE_TREE]
#
# The fixture tree (varied names, sizes, dates and modes) is made once under
# ${TMPDIR:-/tmp}/trovalix-print-fixture; WIDE_TREE (optional) is a folder of
# many entries, printed once in the C locale.
set -euo pipefail
report=$(realpath "$1")
out=$2
wide=${3:-}
fixture=${TMPDIR:-/tmp}/trovalix-print-fixture
mkdir -p "$out"

makeFixture() {
    [ -e "$fixture/.done" ] && return
    rm -rf "$fixture"
    mkdir -p "$fixture/tree/sub one/deeper" "$fixture/tree/.hidden dir" "$fixture/tree/Ünïcödé"
    local t=$fixture/tree
    local names=("plain.txt" "offline office ffi fl.doc" ".dotfile" "Zeta" "alpha" "Émile" "émile" "日本語のファイル名"
        "עברית שם" "名前 with spaces" "a	tab" "quote\"d" "comma,name" "semi;colon" "n̈ combining"
        "$(printf 'very long name %.0s' {1..12})" "UPPER lower" "123" "0099" "-dash")
    local i=0
    for n in "${names[@]}"; do
        head -c $((i * 3777 % 200000)) /dev/zero > "$t/$n"
        touch -d "@$((1000000000 + i * 86400 * 37 + i * 3661))" "$t/$n"
        i=$((i + 1))
    done
    chmod 0444 "$t/Zeta"; chmod 0755 "$t/alpha"
    for j in $(seq 1 2500); do
        f=$t/sub\ one/file$j
        head -c $((j * 131 % 70000)) /dev/zero > "$f"
        touch -d "@$((1200000000 + j * 7919 * 13))" "$f"
    done
    for j in $(seq 1 40); do
        head -c $((j * 50000)) /dev/zero > "$t/sub one/deeper/big$j"
        head -c $((j * 7)) /dev/zero > "$t/Ünïcödé/x$j"
    done
    touch -d "@1300000000" "$t/sub one" "$t/.hidden dir"
    touch "$fixture/.done"
}

# page texts, page count, fonts and three pages as pictures
keep() {
    local pdf=$1 name=$2
    pdftotext -layout "$pdf" "$out/$name.txt"
    pdfinfo "$pdf" | grep -E '^(Pages|Page size):' > "$out/$name.info"
    pdffonts "$pdf" | tail -n +3 | awk '{print $1, $2, $3, $4, $5, $6}' | sed 's/^[A-Z]\{6\}+//' > "$out/$name.fonts"
    local pages
    pages=$(awk '/^Pages:/ {print $2}' "$out/$name.info")
    for p in 1 2 "$pages"; do
        [ "$p" -le "$pages" ] || continue
        pdftoppm -r 60 -gray -f "$p" -l "$p" "$pdf" > "$out/$name.p$p.pgm"
    done
}

makeFixture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for loc in C de_DE.UTF-8 en_US.UTF-8; do
    for args in "--sort name --ascending" "--sort allocated" "--sort modified --ascending" "--sort attributes" \
                "--files-folder --megabytes --sort actual --ascending"; do
        for tree in tree "tree/sub one"; do
            name="$loc.$(echo "$tree $args" | tr -c 'A-Za-z0-9\n' '_')"
            # shellcheck disable=SC2086
            LC_ALL=$loc LANG=$loc "$report" $args --pdf "$tmp/r.pdf" "$fixture/$tree" 2> "$out/$name.summary"
            keep "$tmp/r.pdf" "$name"
        done
    done
    LC_ALL=$loc LANG=$loc "$report" --page-size Letter --pdf "$tmp/r.pdf" "$fixture/tree" 2> /dev/null
    keep "$tmp/r.pdf" "$loc.letter"
done
if [ -n "$wide" ]; then
    LC_ALL=C "$report" --pdf "$tmp/r.pdf" "$wide" 2> "$out/wide.summary"
    keep "$tmp/r.pdf" wide
fi
echo "kept in $out: $(ls "$out" | wc -l) files"
