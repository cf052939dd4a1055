#!/usr/bin/env bash
# Takes a picture of each page of the window: builds Trovalix, makes a small
# demo folder, starts the real window on it under a virtual X server (Xvfb) and
# saves report.png, chart.png (bar), chart-pie.png, summary.png, options.png,
# about.png, trash.png (the Move to Trash confirmation, cancelled),
# import.png (the demo folder exported, then opened as a scan) and compare.png
# with compare-chart.png (the demo folder compared with an export of it made
# before it changed) into the folder given (default: docs/screenshots).
# Installs Xvfb itself when missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/.." && pwd)"
out="$(realpath -m "${1:-$top/docs/screenshots}")"
build="${TROVALIX_BUILD_DIR:-$top/build}"

if ! command -v xvfb-run >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends xvfb xauth
fi
"$here/setup.sh"

# The demo folder: always at the same place, so the pictures show the same path.
demo="${TMPDIR:-/tmp}/trovalix-demo"
if [ -e "$demo" ]; then
  [ -e "$demo.made-by-screenshot-sh" ] || { echo "$demo exists and is not ours; remove it first" >&2; exit 1; }
  rm -rf "$demo"
fi
mkdir -p "$demo"
touch "$demo.made-by-screenshot-sh"
make_file() { mkdir -p "$(dirname "$demo/$1")"; head -c "$2" /dev/zero > "$demo/$1"; }
make_file "Photos/2023/beach.jpg" 3500000
make_file "Photos/2023/city.jpg" 2800000
make_file "Photos/2024/garden.jpg" 4100000
make_file "Music/album/track01.flac" 9000000
make_file "Music/album/track02.flac" 8200000
make_file "Documents/letter.odt" 48000
make_file "Documents/taxes/2023.pdf" 620000
make_file "Projects/trovalix/notes.txt" 12000
make_file "Projects/website/index.html" 9000
make_file "Videos/holiday.mp4" 24000000
make_file "readme.txt" 2300
make_file "budget.ods" 31000
make_file "archive.tar.gz" 1500000
mkdir -p "$demo/Downloads"

# The pictures show a first start, whatever settings the user has saved.
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME="$config"

export LANG=en_US.UTF-8 LC_ALL= TZ=UTC
# An export of the folder as it was a while ago, for the comparison: a
# download and a backup since deleted, fewer photos, one track less, no budget.
make_file "Downloads/installer.iso" 6500000
make_file "backup-2023.zip" 5200000
make_file "Photos/2024/garden.jpg" 1200000
mv "$demo/budget.ods" "$config/budget.ods"
mv "$demo/Music/album/track02.flac" "$config/track02.flac"
before="$config/demo-before.json"
"$build/src/trovalix-report" --export "$before" "$demo" 2>/dev/null
rm "$demo/Downloads/installer.iso" "$demo/backup-2023.zip"
make_file "Photos/2024/garden.jpg" 4100000
mv "$config/budget.ods" "$demo/budget.ods"
mv "$config/track02.flac" "$demo/Music/album/track02.flac"
find "$demo" -exec touch -h -d '2024-05-17 09:30:00' {} +

# The same folder as an export, which the window opens as a scan of its own.
scan="$config/demo-scan.json"
"$build/src/trovalix-report" --export "$scan" "$demo" 2>/dev/null
xvfb-run -a -s "-screen 0 1024x768x24" "$build/src/trovalix-screenshots" "$demo" "$out" "$scan" "$before"
