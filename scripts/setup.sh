#!/usr/bin/env bash
# Installs what building, playing and testing need on Debian 12, and nothing twice.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libpng-dev
  libsdl2-dev libasound2-dev libfreetype-dev libfontconfig-dev libgtk-3-dev libx11-dev libgl-dev libegl1 libgl1-mesa-dri
  mingw-w64
  xvfb xdotool x11-utils imagemagick
  python3 python3-fonttools fonts-yanone-kaffeesatz fonts-dejavu-core
  ffmpeg sox
  libxmp-dev libopenmpt-dev
  wine wine64 dpkg-dev zip
  openmpt123 xmp
)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# The Windows build compiles libjpeg from Debian's source package
# (scripts/cross-libjpeg.sh), which needs source lines beside the binary ones:
# they are copied from the system's own Debian entries, mirrors and all.
need_update=0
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

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  need_update=0
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ((need_update)); then
  "${sudo[@]}" apt-get update -qq
fi
