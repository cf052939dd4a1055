#!/usr/bin/env bash
# Sets up and builds Trovalix, then starts its window.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
build="${TROVALIX_BUILD_DIR:-$here/../build}"
exec "$build/src/trovalix" "$@"
