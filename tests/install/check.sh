#!/usr/bin/env bash
# Checks of the installed layout, run by CTest:
#   check.sh layout|desktop|manpages|completion|package SOURCE_DIR BUILD_DIR
set -euo pipefail
check=$1 source=$(cd "$2" && pwd) build=$(cd "$3" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/trovalix-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

app_id=example.quenmark.Trovalix
# Every file an installed Trovalix has, relative to the prefix.
expected_files() {
  cat <<LIST
bin/trovalix
bin/trovalix-report
libexec/trovalix/trovalix-report-pictures
share/applications/$app_id.desktop
share/metainfo/$app_id.metainfo.xml
share/icons/hicolor/scalable/apps/trovalix.svg
share/man/man1/trovalix.1.gz
share/man/man1/trovalix-report.1.gz
share/bash-completion/completions/trovalix-report
share/doc/trovalix/copyright
share/doc/trovalix/changelog.gz
LIST
  for size in 16 22 24 32 48 64 128 256; do
    echo "share/icons/hicolor/${size}x${size}/apps/trovalix.png"
  done
  for qm in "$build"/share/trovalix/translations/*.qm; do
    [ -e "$qm" ] && echo "share/trovalix/translations/$(basename "$qm")"
  done
  return 0
}

case $check in
layout)
  cmake --install "$build" --prefix "$work/prefix" >/dev/null
  while read -r file; do
    [ -f "$work/prefix/$file" ] || fail "not installed: $file"
  done < <(expected_files)
  [ -x "$work/prefix/bin/trovalix" ] && [ -x "$work/prefix/bin/trovalix-report" ] || fail "programs not executable"
  # Each PNG is a picture of the size its folder says.
  for png in "$work"/prefix/share/icons/hicolor/*x*/apps/trovalix.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    # The PNG header's width and height, big-endian at bytes 16 and 20.
    read -r -a b < <(od -An -tu1 -j16 -N8 "$png")
    got="$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))x$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))"
    [ "$got" = "$size" ] || fail "$png is $got"
  done
  grep -q '^MimeType=' "$work/prefix/share/applications/$app_id.desktop" && fail "the desktop entry claims MIME types"
  "$work/prefix/bin/trovalix-report" --version | grep -q "^trovalix-report " || fail "installed trovalix-report does not run"
  # trovalix-report loads no GUI library; it hands a PDF or a chart to the
  # program in libexec, which it finds from where it is installed.
  needed=$(readelf -d "$work/prefix/bin/trovalix-report" | grep NEEDED)
  [[ $needed == *libQt6Core.so* ]] || fail "cannot read what trovalix-report links: $needed"
  [[ $needed == *libQt6Gui* || $needed == *libQt6Widgets* ]] && fail "trovalix-report links GUI libraries: $needed"
  [ -x "$work/prefix/libexec/trovalix/trovalix-report-pictures" ] || fail "the picture program is not executable"
  "$work/prefix/bin/trovalix-report" --pdf "$work/report.pdf" "$work/prefix/share" 2>/dev/null \
    || fail "installed trovalix-report cannot write a PDF"
  [ "$(head -c 5 "$work/report.pdf")" = "%PDF-" ] || fail "installed trovalix-report wrote no PDF"
  ;;
desktop)
  # Hints fail too: one of them is a second main category, which shows the
  # program twice in some menus.
  validation=$(desktop-file-validate "$source/data/$app_id.desktop" 2>&1) || { echo "$validation" >&2; fail "desktop entry"; }
  [ -z "$validation" ] || { echo "$validation" >&2; fail "the desktop entry has hints"; }
  appstreamcli validate --no-net "$build/data/$app_id.metainfo.xml"
  ;;
manpages)
  for page in trovalix trovalix-report; do
    # The compressed page is the one installed.
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$build/data/man/$page.1.gz" >"$work/$page.txt" 2>"$work/$page.err" \
      || fail "man $page failed"
    [ -s "$work/$page.err" ] && { cat "$work/$page.err" >&2; fail "man $page warned"; }
    grep -q "EXIT STATUS" "$work/$page.txt" || fail "$page has no exit statuses"
    # Every option the program's --help lists is described (written \-\- in the page).
    options=$("$build/src/$page" --help | grep -oE '^  (-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+$') \
      || fail "$page --help lists no options"
    for option in $options; do
      grep -qF -- "${option//-/\\-}" "$build/data/man/$page.1" || fail "man $page lacks $option"
    done
  done
  ;;
completion)
  bash --norc --noprofile -c '
    set -eu
    source "$1"
    complete -p trovalix-report >/dev/null
    complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _trovalix_report; echo "${COMPREPLY[*]}"; }
    test "$(complete_words trovalix-report --sort a)" = "actual allocated attributes"
    test "$(complete_words trovalix-report --sort = mo)" = "modified"
    test "$(complete_words trovalix-report --chart "")" = "bar pie disk treemap"
    test "$(complete_words trovalix-report --ty)" = "--types"
    test "$(complete_words trovalix-report --page-size "")" = "A4 Letter"
    test "$(complete_words trovalix-report --asc)" = "--ascending"
  ' check "$source/data/completion/trovalix-report" || fail "completion"
  ;;
package)
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log" >&2; fail "cpack"; }
  deb=$(ls "$work"/out/trovalix_*.deb)
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./usr/||' >"$work/contents"
  while read -r file; do
    grep -qx "$file" "$work/contents" || fail "not in the package: $file"
  done < <(expected_files)
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6svg6; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib"
  done
  # The changelog's top entry is the version packaged.
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/trovalix/changelog.gz | gunzip >"$work/changelog"
  logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
  [ "$logged" = "$(dpkg-deb -f "$deb" Version)" ] || fail "the changelog's last version is $logged"
  # What Debian's own checks say of the package: no error, no warning, and
  # none of the hardening flags missing (lintian counts bindnow and fortify as
  # information only).
  command -v lintian >/dev/null || fail "lintian is not installed (scripts/debian-packages.txt)"
  # lintian exits 1 when it reports an error, 2 when it could not check at all.
  status=0
  lintian --display-info "$deb" >"$work/lintian.log" 2>&1 || status=$?
  cat "$work/lintian.log"
  [ "$status" -le 1 ] || fail "lintian did not run ($status)"
  grep -E '^[EW]: ' "$work/lintian.log" >/dev/null && fail "lintian reports errors or warnings"
  grep -E '^I: .* hardening-' "$work/lintian.log" >/dev/null && fail "lintian finds hardening flags missing"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "ok: $check"
