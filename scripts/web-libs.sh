#!/usr/bin/env bash
# Compiles the two C libraries the web build links, FreeType and libjpeg-turbo,
# to WebAssembly with emcc from Debian's own source packages (emscripten's ports
# would download theirs at build time):
#   scripts/web-libs.sh PREFIX
# Installs into PREFIX (include/, lib/libfreetype.a, lib/libjpeg.a); a library
# already there is not built again. Needs the deb-src lines of scripts/setup.sh.
set -euo pipefail
prefix=$(realpath -m "$1")
# Debian's emcc runs its JavaScript optimiser on the machine's node, which may
# not search Debian's own modules (acorn).
export NODE_PATH=/usr/share/nodejs

# emcmake announces every configure on standard error: kept in a log, shown
# only when something fails.
quietly() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
}

fetch_source() {
  local package=$1 work=$2
  rm -rf "$work"
  mkdir -p "$work"
  (cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1) || {
    echo "apt-get source $package failed: are the deb-src lines of scripts/setup.sh in place?" >&2
    exit 1
  }
  find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1
}

mkdir -p "$prefix/include" "$prefix/lib"

if [ ! -f "$prefix/lib/libfreetype.a" ]; then
  work=$prefix/freetype.work
  src=$(fetch_source freetype "$work")
  # Only the TrueType outlines of the companion font are read: no compressed
  # fonts, no PNG glyphs, no shaping.
  quietly "$work/configure.log" emcmake cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -Wno-dev
  quietly "$work/build.log" cmake --build "$work/build" -j2 --target freetype
  # The configuration header as the build rewrote it for the options above.
  cp -r "$src/include/." "$work/build/include/." "$prefix/include/"
  cp "$work/build/libfreetype.a" "$prefix/lib/"
  rm -rf "$work"
fi

if [ ! -f "$prefix/lib/libjpeg.a" ]; then
  work=$prefix/libjpeg.work
  src=$(fetch_source libjpeg-turbo "$work")
  # No SIMD (WebAssembly has none of its assembly). CMake's probe reads the
  # size of size_t and long wrongly under this emcc, and the library then
  # refuses to build ("Cannot determine word size"): wasm32 has 4 for both.
  quietly "$work/configure.log" emcmake cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF \
    -DSIZE_T=4 -DUNSIGNED_LONG=4 -Wno-dev
  quietly "$work/build.log" cmake --build "$work/build" -j2 --target jpeg-static
  cp "$work/build/libjpeg.a" "$prefix/lib/"
  cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$work/build/jconfig.h" "$prefix/include/"
  rm -rf "$work"
fi
