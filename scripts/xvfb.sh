# A private Xvfb display for a script, sourced:
#   source scripts/xvfb.sh; start_xvfb WIDTHxHEIGHT
# Starts Xvfb on a display number it picks itself (core fonts only, no TCP),
# exports DISPLAY, and leaves the server's process id in XVFB_PID; stop_xvfb
# ends it. Fails, with Xvfb's own words, when the server does not start.
start_xvfb() {
  local size=$1 log
  log=$(mktemp /tmp/morrowfade-xvfb.XXXXXX)
  exec {xvfb_display_fd}<> <(:)
  Xvfb -displayfd "$xvfb_display_fd" -screen 0 "${size}x24" -nolisten tcp -noreset 2>"$log" &
  XVFB_PID=$!
  local number=""
  read -r -t 10 -u "$xvfb_display_fd" number || true
  exec {xvfb_display_fd}<&-
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
  export DISPLAY=":$number"
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}
