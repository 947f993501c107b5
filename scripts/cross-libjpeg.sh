#!/usr/bin/env bash
# Cross-builds a static libjpeg (version-62 API) for Windows from Debian's own
# libjpeg-turbo source package, so the Windows executables need only system DLLs.
#   scripts/cross-libjpeg.sh x86_64|i686 PREFIX
# Installs into PREFIX (include/, lib/libjpeg.a) and does nothing when PREFIX
# already holds the library. Needs the deb-src lines that scripts/setup.sh adds.
set -euo pipefail
arch=$1
prefix=$(realpath -m "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
case "$arch" in
  x86_64) toolchain=$root/cmake/mingw-w64-x86_64.cmake ;;
  i686) toolchain=$root/cmake/mingw-w64-i686.cmake ;;
  *) echo "unknown architecture: $arch" >&2; exit 2 ;;
esac
[ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ] && exit 0

work=$prefix.work
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get source -qq libjpeg-turbo >/dev/null 2>&1) || {
  echo "apt-get source libjpeg-turbo failed: are the deb-src lines of scripts/setup.sh in place?" >&2
  exit 1
}
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)

# SIMD off: the show decodes one picture at start-up, and the plain C decoder
# keeps the build free of an assembler.
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF -Wno-dev >/dev/null
cmake --build "$work/build" -j2 --target jpeg-static >/dev/null
mkdir -p "$prefix/include" "$prefix/lib"
cp "$work/build/libjpeg.a" "$prefix/lib/"
cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$work/build/jconfig.h" "$prefix/include/"
rm -rf "$work"
