#!/usr/bin/env bash
# Compiles the show for a web page with Debian's emscripten:
#   scripts/build-web.sh [TARGET...]     (default: dist, the page)
# Installs what is missing (scripts/setup.sh web) and has the host tree make
# what the page carries (tune, picture, companion font): build/, configured as
# scripts/build.sh --play does when it does not exist yet, or another one named
# by MORROWFADE_HOST_DIR. Tree: build-web/ (libjpeg and FreeType compiled once
# into build-web/libs/); the page in build-web/dist/: index.html,
# morrowfade.js, .wasm and .data and the font's licence, the same bytes on
# every build. scripts/serve-web.sh serves it. Extra CMake arguments come from
# MORROWFADE_WEB_CMAKE_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh web
host=$(realpath -m "${MORROWFADE_HOST_DIR:-build}")
if [ -f "$host/CMakeCache.txt" ]; then
  # Only what the page takes, whatever else the tree is configured to build.
  cmake --build "$host" --target companion_files morrowfade_resources
elif [ "$host" = "$PWD/build" ]; then
  scripts/build.sh --play
else
  echo "no host tree at $host" >&2
  exit 1
fi
# Debian's emcc runs its JavaScript optimiser on the machine's node, which may
# not search Debian's own modules (acorn).
export NODE_PATH=/usr/share/nodejs
emcmake cmake --preset web -DMORROWFADE_HOST_DIR="$host" ${MORROWFADE_WEB_CMAKE_ARGS:-} >/dev/null 2>&1 || {
  # Quietly on success; the whole story when it fails.
  emcmake cmake --preset web -DMORROWFADE_HOST_DIR="$host" ${MORROWFADE_WEB_CMAKE_ARGS:-}
  exit 1
}
if (($#)); then
  cmake --build build-web --target "$@"
else
  cmake --build build-web --target dist
  echo "The page is in build-web/dist/: bash scripts/serve-web.sh serves it."
fi
