#!/usr/bin/env bash
# Installs what is missing, builds, and plays the show (options are passed on:
# try --help). Without a display it captures the show to morrowfade.mp4 in the
# working directory instead.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
has_display() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then return 0; fi
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}
# The show looks for its companion files in the working directory.
cd build/bin
if has_display; then
  exec ./morrowfade "$@"
fi
video="$here/morrowfade.mp4"
echo "No display here: capturing the show to $video instead (this takes a few minutes)."
./morrowfade --capture "$video" "$@"
echo "The show with its music is in $video"
