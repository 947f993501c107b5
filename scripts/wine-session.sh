#!/usr/bin/env bash
# Runs a command inside a Wine session of its own: a fresh Xvfb display and a
# fresh Wine prefix, both gone when the command ends. Its exit status is the
# command's.
#   scripts/wine-session.sh COMMAND [ARGS...]
set -euo pipefail
work=$(mktemp -d /tmp/morrowfade-wine.XXXXXX)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' INT TERM

for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

export DISPLAY=:$(head -n1 "$work/display")
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w
# Xvfb has no window manager: let Wine draw the frames itself, so windows get a
# caption and close at once.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w
# A persistent server spares every test program Wine's start-up of its
# services. They are started here, away from the command's output: a service
# holding a test's output pipe would keep the reader waiting for ever.
wineserver -p
wine cmd /c exit >/dev/null 2>&1 </dev/null

set +e
"$@"
status=$?
set -e
exit "$status"
