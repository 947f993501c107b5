#!/usr/bin/env bash
# Builds every release artifact from the last commit and writes them to dist/:
#   scripts/release.sh
#   dist/morrowfade_VERSION_amd64.deb           the Debian package (scripts/package.sh)
#   dist/morrowfade-VERSION-windows-x64.zip     the Windows executables with their
#   dist/morrowfade-VERSION-windows-x86.zip     companion files (scripts/build-windows.sh)
#   dist/morrowfade-VERSION-web.tar.gz          the web page (scripts/build-web.sh)
#   dist/SHA256SUMS
# The version is project(VERSION) in CMakeLists.txt. The sources are the last
# commit alone, exported into build-release/src/ (changes not committed are
# not released) and built there from nothing, every file dated by that commit
# (SOURCE_DATE_EPOCH): the same commit gives the same bytes. The Windows and
# web builds are heavy; the whole takes a quarter of an hour or more on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the build writes, the archives' members among them, has the same modes
# on every machine.
umask 022
scripts/setup.sh release
repo=$PWD
version=$(sed -n 's/^project(Morrowfade VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no project(Morrowfade VERSION ...) in CMakeLists.txt" >&2; exit 1; }
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH

work=$repo/build-release
rm -rf "$work"
mkdir -p "$work/src"
git archive HEAD | tar -x -C "$work/src"
cd "$work/src"

scripts/package.sh >/dev/null
# The package's tree is the host tree the Windows and web builds take the tune,
# picture, icon and companion font from. Their tests are not built here.
export MORROWFADE_HOST_DIR=build-package
MORROWFADE_WINDOWS_CMAKE_ARGS=-DBUILD_TESTING=OFF scripts/build-windows.sh all
scripts/build-web.sh >/dev/null

dist=$repo/dist
rm -rf "$dist"
mkdir -p "$dist"
cp build-package/deb/morrowfade_"$version"_*.deb "$dist/"
cp build-win64/morrowfade-windows-x64.zip "$dist/morrowfade-$version-windows-x64.zip"
cp build-win32/morrowfade-windows-x86.zip "$dist/morrowfade-$version-windows-x86.zip"
# The page's files in one folder named for the version, in name order, owned
# by root, writable by the owner alone (whatever the umask or git's archive
# made of the modes) and dated by the commit; gzip without a name or time of
# its own.
tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner --format=gnu \
  --mode=u=rwX,go=rX \
  --transform="s,^dist,morrowfade-$version-web," -C build-web -c dist |
  gzip -9 -n >"$dist/morrowfade-$version-web.tar.gz"
(cd "$dist" && sha256sum -- *.deb *.zip *.tar.gz >SHA256SUMS)
echo "dist/:"
(cd "$dist" && cat SHA256SUMS)
