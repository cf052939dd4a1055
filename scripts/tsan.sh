#!/usr/bin/env bash
# Builds the tests whose code starts threads with ThreadSanitizer into
# build-tsan/ (or $TROVALIX_TSAN_BUILD_DIR) and runs them; a data race or a
# lock-order inversion that it reports fails the run (and so CI, which runs
# this from scripts/test.sh). Extra arguments go to ctest.
#
# The tests: the walk (its helper threads and the tuner that adds them), the
# listing's names looked at on a second thread, the scan with several walking
# threads and its index, the stat calls split in two, the sort and the CSV
# writer on two threads, the export splicer fed by several threads, the
# background jobs, the kept tree filled by several walking threads, the
# walk's exclude patterns and a comparison's visitor on several threads, the
# largest files and file types worked out by walking threads without a tree,
# the scan history's writes, the selection controller's scans and export
# reports, and the window's work on threads of its own: scans (the scan job's
# thread, its queued results and its running counters), opened exports, the
# treemap's layouts, Save Scan, the trash, a comparison's reading and walking,
# and the scans kept to compare with.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/.." && pwd)"
build="${TROVALIX_TSAN_BUILD_DIR:-$top/build-tsan}"

tests=(
  core/tst_folderwalker core/tst_statnames core/tst_folderscan core/tst_scanindex
  core/tst_reportsort core/tst_csvwriter core/tst_exportsplice core/tst_backgroundjob core/tst_kepttree
  core/tst_excludepatterns core/tst_scancomparison core/tst_selectioncontroller
  core/tst_largestfileswalk core/tst_filetypeswalk core/tst_scanhistory
  gui/tst_mainwindowscan gui/tst_mainwindowindex gui/tst_mainwindowimport gui/tst_mainwindowtreemap
  gui/tst_mainwindowsavescan gui/tst_mainwindowtrash gui/tst_mainwindowcompare gui/tst_mainwindowhistory
)
targets=()
names=()
for test in "${tests[@]}"; do
  if [ ! -f "$top/tests/$test.cpp" ]; then
    # A test renamed or merged elsewhere: say so loudly, run the others.
    echo "tsan.sh: WARNING: tests/$test.cpp is gone; update the list in scripts/tsan.sh" >&2
    continue
  fi
  name="${test#*/tst_}"
  targets+=("tst_$name")
  names+=("${test%%/*}\\.$name")
done

# Without the release hardening flags: the fortified string functions would
# hide some of the memory accesses the sanitizer watches.
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
      -DTROVALIX_SANITIZE=thread -DTROVALIX_HARDENING=OFF >/dev/null
# trovalix-report too: the window's comparison test checks its CSV against the command's.
cmake --build "$build" --target "${targets[@]}" trovalix-report -j"$(nproc)"

# halt_on_error: the first report ends the test program with a failure.
# die_after_fork=0: a few tests fork a child that walks with threads (under a
# lower descriptor limit, say); the child may start them.
# The suppressions cover only reports inside Qt and glibc, which are not built
# with the sanitizer; each entry says why.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$here/tsan.supp ${TSAN_OPTIONS:-}"
pattern="^($(IFS='|'; echo "${names[*]}"))\$"
cd "$build"
ctest --output-on-failure -j"$(nproc)" -R "$pattern" "$@"
