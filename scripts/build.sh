#!/usr/bin/env bash
# Configures and builds the release tree in build/ (executables in build/bin/):
#   scripts/build.sh [CMAKE_ARGS...]          everything: the show, tools, tests, benchmarks
#   scripts/build.sh --play [CMAKE_ARGS...]   only the show and its companion files
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --play ]; then
  shift
  cmake --preset play "$@" >/dev/null
  cmake --build build
else
  cmake --preset release "$@" >/dev/null
  cmake --build build
fi
