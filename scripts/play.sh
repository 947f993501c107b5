#!/usr/bin/env bash
# Installs what is missing, builds the show and plays it. Options go to the
# program (try --help). Without a display the show is captured to
# morrowfade.mp4 in the working directory instead.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."

# The program runs from build/bin, beside its companion files: file names given
# here are made absolute against the directory the command was started from.
# Anything but the show's own settings (--help, --frame, --capture, a mistake)
# goes straight to the program, which answers for itself.
args=()
direct=0
wants_ffmpeg=0
value=""  # the option whose value comes next
for a in "$@"; do
  if [ -n "$value" ]; then
    if [ "$value" = path ] && [[ "$a" != /* ]] && [ "$a" != - ]; then a="$here/$a"; fi
    value=""
  else
    case "$a" in
      --windowed|--fullscreen|--sound|--no-sound|--dialog) ;;
      --mode|--fps|--seconds) value=plain ;;
      --frame) direct=1; value=plain ;;
      -o) direct=1; value=path ;;
      --capture) direct=1; wants_ffmpeg=1; value=path ;;
      *) direct=1 ;;
    esac
  fi
  args+=("$a")
done

has_display() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then return 0; fi
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

scripts/setup.sh play
if ((!direct)) && ! has_display; then wants_ffmpeg=1; fi
if ((wants_ffmpeg)); then scripts/setup.sh capture; fi
scripts/build.sh --play
cd build/bin

if ((direct)) || has_display; then
  exec ./morrowfade "${args[@]}"
fi
video="$here/morrowfade.mp4"
echo "No display here: capturing the show to $video instead (this takes a few minutes)."
if ./morrowfade --capture "$video" "${args[@]}"; then
  echo "The show with its music is in $video"
else
  status=$?
  echo "The capture failed (exit status $status)." >&2
  exit "$status"
fi
