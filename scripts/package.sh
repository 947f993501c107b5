#!/usr/bin/env bash
# Builds the Debian package and checks it:
#   scripts/package.sh [CMAKE_ARGS...]
# The package preset's tree, build-package/, builds the show, xmtool, the icons
# and the man pages, and CPack packs what `cmake --install` installs into
# build-package/deb/morrowfade_VERSION_ARCH.deb. Everything is dated by the
# last commit (SOURCE_DATE_EPOCH, unless given), so the same sources give the
# same bytes. Then lintian must report no error and no warning, and the desktop
# entry and the AppStream data must validate. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
cmake --preset package "$@" >/dev/null
cmake --build build-package
rm -rf build-package/deb
cpack --config build-package/CPackConfig.cmake >/dev/null
deb=$(ls build-package/deb/morrowfade_*.deb)
# lintian warns that it runs as root, which is how the test command runs.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
desktop-file-validate build-package/packaging/*.desktop
appstreamcli validate --no-net build-package/packaging/*.metainfo.xml >/dev/null
echo "$deb"
