#!/usr/bin/env bash
# The Debian package installed on a clean Debian 12, as a user installs it:
#   scripts/test-package.sh [PACKAGE.deb]   (default: the one scripts/package.sh built)
# In a minimal root made by mmdebstrap (run as root), the package's dependencies
# installed from its Depends line alone, then `apt-get install ./PACKAGE.deb`;
# from a directory without the companion files the frame at 30 s equals the
# build tree's, `xmtool render` of the tune gives the same bits as the build
# tree's, and man finds both pages; `apt-get purge` then leaves the root's
# files as they were before the install.
#
# The root is kept as a tarball in ~/.cache/morrowfade/ (MORROWFADE_CACHE picks
# another place), named by a hash of what went into it: the suite and mirrors,
# the extra packages, and the package's dependencies, whose .deb files wait in
# the root's apt cache so that the install needs no network. A new root is made
# only when one of these changes.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "$0: mmdebstrap and chroot need root" >&2; exit 1; }
deb=$(realpath "${1:-$(ls build-package/deb/morrowfade_*_amd64.deb)}")
tree=build-package

suite=bookworm
mirrors=(
  "deb http://deb.debian.org/debian bookworm main"
  "deb http://deb.debian.org/debian bookworm-updates main"
  "deb http://deb.debian.org/debian-security bookworm-security main"
)
# man-db to find the pages; nothing else beyond the smallest system.
extra_packages=man-db
depends=$(dpkg-deb -f "$deb" Depends)
key=$(printf '%s\n' "$suite" "${mirrors[@]}" "$extra_packages" "$depends" | sha256sum | cut -c1-16)
cache=${MORROWFADE_CACHE:-$HOME/.cache/morrowfade}
tarball=$cache/debian12-root-$key.tar
mkdir -p "$cache"

if [ ! -f "$tarball" ]; then
  echo "Making a clean Debian 12 root (once for these dependencies): $tarball"
  # The package's dependencies are downloaded, not installed: the install
  # under test must bring them in itself.
  mkdir -p "$cache/hook"
  cp "$deb" "$cache/hook/morrowfade.deb"
  nice mmdebstrap --quiet --variant=minbase --format=tar --include="$extra_packages" \
    --skip=cleanup/apt \
    --customize-hook="copy-in $cache/hook/morrowfade.deb /tmp" \
    --customize-hook='chroot "$1" apt-get install --download-only --no-install-recommends -y -qq /tmp/morrowfade.deb' \
    --customize-hook='rm "$1/tmp/morrowfade.deb"' \
    "$suite" "$tarball.part" "${mirrors[@]}"
  rm -rf "$cache/hook"
  rm -f "$cache"/debian12-root-*.tar
  mv "$tarball.part" "$tarball"
fi

root=$(realpath -m "$tree/clean-root")
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$tarball"
trap 'rm -rf "$root"' EXIT

# What the build tree gives, to compare with: the show run beside its
# companion files, and the tune rendered.
expected=$(realpath -m "$tree/clean-root-expected")
rm -rf "$expected"
mkdir -p "$expected"
(cd "$tree/bin" && DISPLAY= WAYLAND_DISPLAY= ./morrowfade --frame 30 -o "$expected/x.png")
"$tree/bin/xmtool" render -o "$expected/tune.wav" 2>/dev/null
cp "$deb" "$root/tmp/"
cp "$expected/x.png" "$expected/tune.wav" "$root/tmp/"

# Everything below runs in the root, in a mount namespace of its own, so
# that /proc and /dev go with it whatever happens.
unshare --mount --fork bash -euo pipefail -s "$root" "$(basename "$deb")" "$depends" <<'EOF'
root=$1 deb=$2 depends=$3
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
# A user's search path; a home of its own, where Mesa keeps its shader cache.
mkdir -p "$root/tmp/home"
in_root() { chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games HOME=/tmp/home XDG_CACHE_HOME=/tmp/home/.cache LANG=C.UTF-8 "$@"; }
# apt's errors are shown; its notice that debconf has no apt-utils is not.
apt_get() {
  in_root env DEBIAN_FRONTEND=noninteractive apt-get -y -qq --no-install-recommends "$@" \
    2> >(grep -v 'since apt-utils is not installed' >&2) >/dev/null
}

echo "--- the dependencies, from the package's Depends line alone"
apt_get satisfy "$depends"
# The system's own files, as a list, leaving out what apt, dpkg and the logs
# keep about any install.
files() {
  in_root find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /var/cache/apt \
    -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \) -prune -o -print | sort
}
files >"$root/tmp/before.txt"

echo "--- apt-get install ./$deb"
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ./$deb" \
  2> >(grep -v 'since apt-utils is not installed' >&2) >/dev/null

echo "--- both programs say the package's version"
version=$(in_root dpkg-query -W -f '${Version}' morrowfade)
for program in morrowfade xmtool; do
  said=$(in_root "$program" --version)
  [ "$said" = "$program $version" ] || { echo "$program --version says \"$said\"; the package is $version" >&2; exit 1; }
done

echo "--- the frame at 30 s, from a directory without the companion files"
in_root sh -c 'mkdir /tmp/elsewhere && cd /tmp/elsewhere && morrowfade --frame 30 -o x.png'
cmp "$root/tmp/elsewhere/x.png" "$root/tmp/x.png"

echo "--- xmtool render of the tune"
in_root sh -c 'cd /tmp/elsewhere && xmtool render -o tune.wav 2>/dev/null'
cmp "$root/tmp/elsewhere/tune.wav" "$root/tmp/tune.wav"

echo "--- man finds the pages"
in_root man -w morrowfade
in_root man -w xmtool

echo "--- apt-get purge morrowfade"
apt_get purge morrowfade
files >"$root/tmp/after.txt"
if ! diff -u "$root/tmp/before.txt" "$root/tmp/after.txt"; then
  echo "the purge left the files above behind" >&2
  exit 1
fi
EOF
echo "The package installs, runs, and purges cleanly on a fresh Debian 12."
