#!/usr/bin/env bash
# Cross-builds the Windows executables with mingw-w64 after the host tree that
# makes their resources (icon, tune, picture, companion font):
#   scripts/build-windows.sh [x86_64|i686|all]   (default: all)
# Trees: build-win64/ and build-win32/, executables in their bin/, and the
# archive for viewers that their `dist` target packs (morrowfade-windows-*.zip).
# The host tree is build/ (MORROWFADE_HOST_DIR picks another). Extra CMake
# arguments come from MORROWFADE_WINDOWS_CMAKE_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-all}
host=$(realpath -m "${MORROWFADE_HOST_DIR:-build}")
[ -d "$host" ] || { echo "no host tree at $host: run scripts/build.sh first" >&2; exit 1; }

build_one() {
  local preset=$1 dir=$2
  cmake --preset "$preset" -DMORROWFADE_HOST_DIR="$host" ${MORROWFADE_WINDOWS_CMAKE_ARGS:-} >/dev/null
  cmake --build "$dir" -j2
  cmake --build "$dir" --target dist
}

case "$which" in
  x86_64) build_one windows64 build-win64 ;;
  i686) build_one windows32 build-win32 ;;
  all) build_one windows64 build-win64; build_one windows32 build-win32 ;;
  *) echo "usage: $0 [x86_64|i686|all]" >&2; exit 2 ;;
esac
