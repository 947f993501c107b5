#!/usr/bin/env bash
# Compiles the show for a web page with Debian's emscripten, after the host tree
# that makes what the page carries (tune, picture, companion font):
#   scripts/build-web.sh
# Tree: build-web/ (libjpeg and FreeType compiled once into build-web/libs/);
# the page in build-web/dist/: index.html, morrowfade.js, .wasm and .data, the
# same bytes on every build. scripts/serve-web.sh serves it. The host tree is
# build/ (MORROWFADE_HOST_DIR picks another); extra CMake arguments come from
# MORROWFADE_WEB_CMAKE_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."
host=$(realpath -m "${MORROWFADE_HOST_DIR:-build}")
[ -f "$host/bin/CYRN____.TTF" ] && [ -f "$host/resources/background.jpg" ] || {
  echo "no host tree with the companion files at $host: run scripts/build.sh (or scripts/build.sh --play) first" >&2
  exit 1
}
# Debian's emcc runs its JavaScript optimiser on the machine's node, which may
# not search Debian's own modules (acorn).
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMORROWFADE_HOST_DIR="$host" ${MORROWFADE_WEB_CMAKE_ARGS:-} >/dev/null 2>&1 || {
  # Quietly on success; the whole story when it fails.
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMORROWFADE_HOST_DIR="$host" ${MORROWFADE_WEB_CMAKE_ARGS:-}
  exit 1
}
cmake --build build-web --target dist
echo "The page is in build-web/dist/: bash scripts/serve-web.sh serves it."
