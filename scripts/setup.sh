#!/usr/bin/env bash
# Installs the Debian 12 packages a purpose needs, and nothing twice:
#   scripts/setup.sh play      build the show and watch it in a window
#   scripts/setup.sh capture   the same, plus ffmpeg to capture it without a display
#   scripts/setup.sh web       the same as play, plus emscripten to build the web page
#   scripts/setup.sh package   the same as play, plus what builds and checks the Debian package
#   scripts/setup.sh release   the package's, the page's and the Windows cross build's (scripts/release.sh)
#   scripts/setup.sh test      build everything and run every test (the default)
# Nothing is touched when everything is there already: no package lists are
# fetched, no sources added.
set -euo pipefail
purpose=${1:-test}

# The show and what the build makes for it: the tune and the picture come from
# our own tools, the companion font from Yanone Kaffeesatz through fontTools.
play_packages=(
  build-essential cmake ninja-build pkg-config
  libjpeg62-turbo-dev libpng-dev
  libsdl2-dev libasound2-dev libfreetype-dev libfontconfig-dev libgtk-3-dev libgl-dev libegl1 libgl1-mesa-dri
  python3 python3-fonttools fonts-yanone-kaffeesatz
  x11-utils
)
capture_packages=(
  ffmpeg
)
# The web page: emcc, and apt-get source (dpkg-dev) for libjpeg and FreeType,
# which it compiles from Debian's source packages.
web_packages=(
  emscripten dpkg-dev
)
# The Debian package: its man pages, its dependencies (dpkg-shlibdeps, which
# CPack calls on what `file` says are programs), its checks, and the clean
# Debian root it is tried in.
package_packages=(
  git scdoc dpkg-dev file lintian desktop-file-utils appstream mmdebstrap
)
# The Windows archives of a release: the cross compiler and zip.
release_packages=(
  mingw-w64 zip
)
# Tests, benchmarks and the peers they compare with, the Windows cross build
# and Wine to run it, the X server and the tools that drive it.
test_packages=(
  git libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
  mingw-w64
  xvfb xdotool imagemagick fonts-dejavu-core
  sox
  libxmp-dev libopenmpt-dev openmpt123 xmp
  # The band measure's transform, and whole songs the tracker profile is held
  # to: XM modules from the game's data, read where the package puts them.
  libfftw3-dev powermanga-data
  wine wine64 dpkg-dev zip
  # The fuzz target: clang with libFuzzer and the sanitizers' runtimes.
  clang libclang-rt-14-dev
  # The browser the web page's tests drive through the DevTools protocol.
  chromium python3-websocket
)
# The 32-bit Windows executable runs on Wine's 32-bit half, from the i386
# architecture, with the 32-bit OpenGL and X libraries that Wine loads only when
# they are there (without them its windows stay black).
foreign_packages=(
  wine32:i386
  libgl1:i386 libgl1-mesa-dri:i386
  libxrandr2:i386 libxi6:i386 libxcursor1:i386 libxrender1:i386 libxinerama1:i386 libxcomposite1:i386
)

case "$purpose" in
  play) wanted=("${play_packages[@]}") ;;
  capture) wanted=("${play_packages[@]}" "${capture_packages[@]}") ;;
  web) wanted=("${play_packages[@]}" "${web_packages[@]}") ;;
  package) wanted=("${play_packages[@]}" "${package_packages[@]}") ;;
  release) wanted=("${play_packages[@]}" "${package_packages[@]}" "${web_packages[@]}" "${release_packages[@]}") ;;
  test) wanted=("${play_packages[@]}" "${capture_packages[@]}" "${web_packages[@]}" "${package_packages[@]}"
                "${test_packages[@]}" "${foreign_packages[@]}") ;;
  *) echo "usage: $0 [play|capture|web|package|release|test]" >&2; exit 2 ;;
esac

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

need_update=0
if [ "$purpose" = test ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
  need_update=1
fi
if [ "$purpose" = test ] || [ "$purpose" = web ] || [ "$purpose" = release ]; then
  # The Windows and web builds compile libjpeg (and the web build FreeType)
  # from Debian's source packages, which need source lines beside the binary ones:
  # they are copied from the system's own Debian entries, mirrors and all.
  if ! ls /etc/apt/sources.list.d/morrowfade-src.* >/dev/null 2>&1; then
    deb822="" oneline=""
    for f in /etc/apt/sources.list.d/*.sources; do
      if [ -f "$f" ] && grep -q debian-archive-keyring "$f"; then
        deb822+=$(sed 's/^Types: deb$/Types: deb-src/' "$f")$'\n\n'
      fi
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      if [ -f "$f" ]; then
        oneline+=$(sed -n 's/^deb /deb-src /p' "$f")$'\n'
      fi
    done
    if [ -n "$deb822" ]; then
      printf '%s' "$deb822" | "${sudo[@]}" tee /etc/apt/sources.list.d/morrowfade-src.sources >/dev/null
    else
      printf '%s' "$oneline" | "${sudo[@]}" tee /etc/apt/sources.list.d/morrowfade-src.list >/dev/null
    fi
    need_update=1
  fi
fi

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if ((${#missing[@]} || need_update)); then
  "${sudo[@]}" apt-get update -qq
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
