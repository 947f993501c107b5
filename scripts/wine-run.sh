#!/usr/bin/env bash
# Runs a Windows console program under Wine with Unix line ends. The display and
# the prefix are the caller's (scripts/wine-session.sh provides both).
set -uo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  echo "wine-run.sh: no Wine session; run through scripts/wine-session.sh" >&2
  exit 2
fi
export WINEDEBUG=${WINEDEBUG:--all}
wine "$@" | tr -d '\r'
