#!/usr/bin/env bash
# Configures and builds the release tree in build/ (executables in build/bin/):
#   scripts/build.sh [CMAKE_ARGS...]          everything: the show, tools, tests, benchmarks
#   scripts/build.sh --play [CMAKE_ARGS...]   only the show and its companion files
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --play ]; then
  shift
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMORROWFADE_BENCHMARKS=OFF \
    -DMORROWFADE_DEVELOPER_TOOLS=OFF "$@" >/dev/null
  cmake --build build
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DMORROWFADE_BENCHMARKS=ON \
    -DMORROWFADE_DEVELOPER_TOOLS=ON "$@" >/dev/null
  cmake --build build
fi
