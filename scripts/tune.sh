#!/usr/bin/env bash
# After a change to the tune (tools/compose): rebuilds, which recomposes the
# module and embeds it again; renders it with our player; redraws the
# spectrogram in docs/; and prints the figures the tune is held to, comparing
# our render with openmpt123's.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build --target compose xmtool

out=build/tune
mkdir -p "$out"
build/bin/compose "$out/tune.xm"
build/bin/xmtool render "$out/tune.xm" -o "$out/ours.wav" --seconds 88 --profile show
# Outside references only: Debian's module players load and render it too.
openmpt123 --batch --quiet --force --samplerate 44100 --no-float --filter 2 --dither 0 \
  -o "$out/openmpt123.wav" "$out/tune.xm"
xmp --quiet -i linear -o "$out/xmp.wav" "$out/tune.xm"

sox "$out/ours.wav" -n remix - trim 0 88 \
  spectrogram -x 1200 -y 385 -z 90 -t "Morrowfade: the tune, first 88 s" -o docs/tune_sonogram.png

echo "module: $(stat -c %s "$out/tune.xm") bytes"
for player in "openmpt123 --info --verbose" "xmp --load-only --verbose"; do
  report=$($player "$out/tune.xm" 2>&1)
  if grep -iqE 'warn|error|unsupported|invalid' <<<"$report"; then
    echo "${player%% *} complains:"; grep -iE 'warn|error|unsupported|invalid' <<<"$report"
  else
    echo "${player%% *}: loads it without a warning"
  fi
done
ffmpeg -hide_banner -nostats -i "$out/ours.wav" -t 84.5 -af ebur128=peak=true -f null - 2>&1 |
  sed -n '/Summary/,$p' | grep -E 'I:|Peak:'
python3 bench/tune_check.py "$out/ours.wav" "$out/openmpt123.wav" "$out/xmp.wav"
