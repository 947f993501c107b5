#!/usr/bin/env bash
# The show's speed as a viewer meets it, without a GPU:
#   bench/frame-rates.sh [--runs N] [--quality] [--skip-live] [--skip-capture] [BUILD_DIR]
# 1. The live show, windowed on a private Xvfb at 800x600 and at 1024x768,
#    sound off: Mesa's own frame counter (GALLIUM_HUD=fps, hidden, written once
#    a second) summed up per phase: the dark slides, the photograph with the
#    sprites and the poem, the closing slide.
# 2. The capture at its defaults (1024x768, 60 fps, H.264 with sound) of the
#    whole show: wall-clock time, its ratio to real time, the file's size.
# 3. With --quality, the capture's first 30 s against the same frames without
#    loss (its PNG form): PSNR and SSIM.
# It prints figures and asserts nothing; the load average and the processor
# time the host gave to other guests (steal) go beside each, since the machine
# may be busy with other work. Needs Xvfb and ffmpeg.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=1
quality=0
live=1
capture=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --quality) quality=1; shift ;;
    --skip-live) live=0; shift ;;
    --skip-capture) capture=0; shift ;;
    *) break ;;
  esac
done
build=$(realpath "${1:-build}")
bin=$build/bin
[ -x "$bin/morrowfade" ] || { echo "no $bin/morrowfade: run scripts/build.sh first" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

load() { cut -d' ' -f1-3 /proc/loadavg; }
# Seconds of processor time taken from this machine by the host so far.
steal() { awk '/^cpu / { printf "%.1f", $9 / 100 }' /proc/stat; }
echo "$(nproc) processors, load average $(load)"

# Per phase of the show: min, median and max of the once-a-second counts. The
# counter starts with the GL context, a moment before the show's clock, so
# the samples near the phases' edges are left out.
summarise() {
  awk -v size="$1" '
    { fps[NR - 1] = $1 }
    function report(name, from, to,   n, i, j, t, v) {
      n = 0
      for (i = from; i < to; i++) if (i in fps) v[n++] = fps[i]
      if (n == 0) return
      for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      printf "  %-9s %-40s min %6.1f  median %6.1f  max %6.1f fps\n", size, name, v[0], v[int(n / 2)], v[n - 1]
    }
    END {
      report("dark slides (3-18 s)", 3, 18)
      report("photograph, sprites, poem (21-83 s)", 21, 83)
      report("closing (86-91 s)", 86, 91)
    }'
}

if [ "$live" = 1 ]; then
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -fp built-ins -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=:$(head -n1 "$work/display")
  echo
  echo "Live show, windowed on Xvfb, sound off (frames per second, once a second):"
  for run in $(seq "$runs"); do
    for mode in 1 2; do
      size=$([ $mode = 1 ] && echo 800x600 || echo 1024x768)
      hud=$work/hud-$mode-$run
      mkdir -p "$hud"
      stolen=$(steal)
      echo " run $run, $size, load average $(load):"
      (cd "$bin" && DISPLAY=$display GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 \
        GALLIUM_HUD_DUMP_DIR=$hud ./morrowfade --mode $mode --windowed --no-sound)
      summarise "$size" < "$hud/fps"
      echo "  steal during the run: $(awk -v a="$stolen" -v b="$(steal)" 'BEGIN { printf "%.1f", b - a }') s"
    done
  done
fi

if [ "$capture" = 1 ]; then
  echo
  echo "Capture at its defaults (1024x768, 60 fps, H.264, sound), the whole show:"
  for run in $(seq "$runs"); do
    before=$(load)
    stolen=$(steal)
    start=$(date +%s.%N)
    # Processor time of the show and of ffmpeg, its child, together.
    { TIMEFORMAT='%U %S'; time (cd "$bin" && ./morrowfade --capture "$work/show.mp4" 2> "$work/capture.log"); } \
      2> "$work/times"
    end=$(date +%s.%N)
    shown=$(ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 "$work/show.mp4")
    awk -v s="$start" -v e="$end" -v shown="$shown" -v bytes="$(stat -c %s "$work/show.mp4")" -v load="$before" \
      'BEGIN { printf "  run %d: %.1f s of show in %.1f s: %.2fx real time, %.1f MB; load average before %s\n",
               '"$run"', shown, e - s, shown / (e - s), bytes / 1e6, load }'
    read -r user system < "$work/times"
    awk -v u="$user" -v y="$system" -v a="$stolen" -v b="$(steal)" -v cores="$(nproc)" \
      'BEGIN { printf "    processor time %.1f s (%.1f s a core), steal %.1f s\n", u + y, (u + y) / cores, b - a }'
    sed 's/^/    /' "$work/capture.log" | tail -n 1
  done
fi

if [ "$quality" = 1 ]; then
  echo
  echo "Quality of the capture's first 30 s against its frames without loss:"
  [ -f "$work/show.mp4" ] || (cd "$bin" && ./morrowfade --capture "$work/show.mp4" --seconds 30 2>/dev/null)
  (cd "$bin" && ./morrowfade --capture "$work/lossless/" --seconds 30 --no-sound 2>/dev/null)
  # Both in the video's own pixel format, so that the figure is the encoder's loss.
  for metric in psnr ssim; do
    ffmpeg -hide_banner -nostats -i "$work/show.mp4" -framerate 60 -i "$work/lossless/frame-%05d.png" \
      -lavfi "[0:v]trim=end_frame=1800,setpts=PTS-STARTPTS,format=yuv420p[a];[1:v]format=yuv420p[b];[a][b]$metric" \
      -f null - 2>&1 | grep -E "Parsed_${metric}.*(average|All):" | sed 's/^.*\] /  /'
  done
fi
