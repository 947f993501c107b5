#!/usr/bin/env bash
# Runs a command inside a Wine session of its own: a fresh Xvfb display and a
# fresh Wine prefix, both gone when the command ends. Its exit status is the
# command's.
#   scripts/wine-session.sh COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d /tmp/morrowfade-wine.XXXXXX)
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' INT TERM
start_xvfb 1280x1024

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
