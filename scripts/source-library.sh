#!/usr/bin/env bash
# Compiles a C library that a cross-compiled tree links (libjpeg-turbo for
# Windows and the page, FreeType for the page) from Debian's own source
# package, statically, with the tree's compiler (emscripten's ports and the
# like would download theirs at build time):
#   scripts/source-library.sh libjpeg|freetype TOOLCHAIN PREFIX
# TOOLCHAIN is a CMake toolchain file, or `emscripten` to configure through
# emcmake. Installs into PREFIX (include/, lib/libjpeg.a or lib/libfreetype.a)
# and does nothing when the library is there already. Needs the deb-src lines
# of scripts/setup.sh.
set -euo pipefail
library=$1
toolchain=$2
prefix=$(realpath -m "$3")
# Debian's emcc runs its JavaScript optimiser on the machine's node, which may
# not search Debian's own modules (acorn).
export NODE_PATH=/usr/share/nodejs

case "$library" in
  libjpeg) package=libjpeg-turbo target=jpeg-static archive=libjpeg.a ;;
  freetype) package=freetype target=freetype archive=libfreetype.a ;;
  *) echo "unknown library: $library" >&2; exit 2 ;;
esac
[ -f "$prefix/lib/$archive" ] && exit 0

# The configure and build announce every step: kept in a log, shown only when
# something fails.
quietly() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
}

work=$prefix/$library.work
rm -rf "$work"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
(cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1) || {
  echo "apt-get source $package failed: are the deb-src lines of scripts/setup.sh in place?" >&2
  exit 1
}
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)

options=()
case "$library" in
  libjpeg)
    # SIMD off: the show decodes one picture at start-up, the plain C decoder
    # keeps the build free of an assembler, and WebAssembly has none of its
    # assembly anyway.
    options=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
             -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF)
    # CMake's probe reads the size of size_t and long wrongly under this emcc,
    # and the library then refuses to build ("Cannot determine word size"):
    # wasm32 has 4 for both.
    [ "$toolchain" = emscripten ] && options+=(-DSIZE_T=4 -DUNSIGNED_LONG=4)
    ;;
  freetype)
    # Only the TrueType outlines of the companion font are read: no compressed
    # fonts, no PNG glyphs, no shaping.
    options=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
             -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)
    ;;
esac
configure=(cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
           "${options[@]}" -Wno-dev)
if [ "$toolchain" = emscripten ]; then
  configure=(emcmake "${configure[@]}")
else
  configure+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
fi
quietly "$work/configure.log" "${configure[@]}"
quietly "$work/build.log" cmake --build "$work/build" -j2 --target "$target"

cp "$work/build/$archive" "$prefix/lib/"
case "$library" in
  libjpeg) cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$work/build/jconfig.h" "$prefix/include/" ;;
  # The configuration header as the build rewrote it for the options above.
  freetype) cp -r "$src/include/." "$work/build/include/." "$prefix/include/" ;;
esac
rm -rf "$work"
