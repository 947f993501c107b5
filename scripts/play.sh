#!/usr/bin/env bash
# Installs what is missing, builds, and plays the show (options are passed on:
# try --help). Without a display the program says so and exits with 2.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# The show looks for its companion files in the working directory.
cd build/bin
exec ./morrowfade "$@"
