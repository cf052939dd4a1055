#!/usr/bin/env bash
# Sets up and builds Trovalix, then runs it: the report of a folder (the first
# argument, or the home folder) as CSV on standard output.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
build="${TROVALIX_BUILD_DIR:-$here/../build}"
exec "$build/src/trovalix-report" "${@:-$HOME}"
