#!/usr/bin/env bash
# Installs what is missing, builds, and plays the show.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
echo "The show itself is not built yet: only the music player's foundation exists so far."
echo "Try: build/bin/xmtool info <module.xm>"
