#!/usr/bin/env bash
# Renders a module on the Amiga frequency table with our player and with
# openmpt123 and xmp (outside references from Debian), and prints the pitch of
# every note in each render beside the intended one.
#
# usage: bench/amiga-pitch-check.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/amiga_pitch" "$work/amiga.xm" "$work/ours.wav"
renders=(ours="$work/ours.wav")
if command -v openmpt123 >/dev/null; then
  openmpt123 --quiet --render --samplerate 44100 --no-float "$work/amiga.xm" >/dev/null 2>&1 || true
  [ -f "$work/amiga.xm.wav" ] && renders+=(openmpt123="$work/amiga.xm.wav")
fi
if command -v xmp >/dev/null; then
  xmp --quiet -f 44100 -o "$work/xmp.wav" "$work/amiga.xm" >/dev/null 2>&1 || true
  [ -f "$work/xmp.wav" ] && renders+=(xmp="$work/xmp.wav")
fi
python3 bench/amiga_pitch_measure.py "${renders[@]}"
