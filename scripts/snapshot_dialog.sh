#!/usr/bin/env bash
# Photographs the settings dialog on a private Xvfb display and writes
# docs/settings_dialog.png. Usage: scripts/snapshot_dialog.sh [PROGRAM [ARGS...]]
# (default: build/bin/morrowfade --dialog).
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# == 0)); then set -- build/bin/morrowfade --dialog; fi
output=docs/settings_dialog.png

source scripts/xvfb.sh
start_xvfb 1024x768
trap stop_xvfb EXIT
"$@" >/dev/null &
program=$!
trap 'kill "$program" 2>/dev/null || true; stop_xvfb' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program" | head -n 1)
sleep 0.5  # let the first frame of the dialog be drawn
# Without dates in the file the same dialog gives the same bytes.
import -window "$window" -define png:exclude-chunks=date,time +set date:create +set date:modify "$output"
xdotool windowfocus --sync "$window" key alt+F4 2>/dev/null || true
wait "$program" || true
echo "wrote $output"
