#!/usr/bin/env bash
# Installs what building, playing and testing need on Debian 12, and nothing twice.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libpng-dev
  libsdl2-dev libasound2-dev libfreetype-dev libfontconfig-dev libgtk-3-dev
  mingw-w64
  xvfb xdotool x11-utils imagemagick
  python3 python3-fonttools fonts-yanone-kaffeesatz fonts-dejavu-core
  ffmpeg sox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
