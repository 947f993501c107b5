#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   1. the release build with warnings as errors, and its tests;
#   2. the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the audio output's tests built with ThreadSanitizer;
#   4. the portable core compiled with the mingw-w64 cross compiler;
#   5. the Windows executables (64- and 32-bit) cross-built and tested under
#      Wine in sessions of their own (Xvfb, fresh prefix): the 64-bit tree in
#      full, the 32-bit show in a window and fullscreen, and its sound;
#   6. the web page compiled with emcc, built twice to the same bytes, and
#      tested in headless Chromium against the Linux frames and sound;
#   7. the Debian package built twice to the same bytes, checked by lintian,
#      and installed, run and purged on a clean Debian 12 root.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# The window, dialog and Wine tests drive real X servers and child programs on
# machines that may be busy with other work; a test that fails is run once more
# before the run counts as failed (a real fault fails both times).
retry=(--repeat until-pass:2)

step() { printf '\n=== %s\n' "$*"; }

scripts/setup.sh test

step "release build and tests"
cmake --preset release >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs" "${retry[@]}"

step "AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake --preset asan >/dev/null
cmake --build build-asan
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" "${retry[@]}"

step "ThreadSanitizer: the audio output's feeder, started and stopped under load"
cmake --preset tsan >/dev/null
cmake --build build-tsan --target audio_output_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/audio_output_tests

step "portable core with the mingw-w64 cross compiler"
cmake --preset mingw >/dev/null
cmake --build build-mingw

step "Windows builds, tested under Wine"
scripts/build-windows.sh all
scripts/wine-session.sh ctest --test-dir build-win64 --output-on-failure -j "$jobs" "${retry[@]}" \
  -E 'ShowUnderWine'
# The show's tests press keys into the settings dialog on the session's
# display, and keys meant for one program were seen to reach the next one's
# dialog or message box in the same session: each test has a session of its own.
for test in DialogShowsAndBoringEndsAtOnce EscapeInTheDialogDoesNothingAndTheCloseBoxEnds \
            MissingMarkerFileShowsItsMessageAndEnds EnterStartsTheShowFullscreenAndEscapeEndsIt; do
  scripts/wine-session.sh ctest --test-dir build-win64 --output-on-failure "${retry[@]}" -R "ShowUnderWine.$test\$"
done
# The sound capture gets a session of its own: after a program has played
# into ALSA's file plugin, the next program of the same Wine session can stall
# at start for minutes. So does the refused mode: once a virtual desktop has
# switched modes, Wine grants the same mode on the bare display too.
scripts/wine-session.sh ctest --test-dir build-win64 --output-on-failure "${retry[@]}" -R WaveOutPlays
scripts/wine-session.sh ctest --test-dir build-win64 --output-on-failure "${retry[@]}" -R 'ShowUnderWine.FullscreenInARefusedMode'
# The 32-bit executable on Wine's 32-bit half: the show windowed, ended by
# Escape, with its wave-out sound equal to the offline render; and fullscreen.
scripts/wine-session.sh ctest --test-dir build-win32 --output-on-failure "${retry[@]}" -R 'ShowUnderWine.FullscreenInARefusedMode'
scripts/wine-session.sh ctest --test-dir build-win32 --output-on-failure "${retry[@]}" -R 'ShowUnderWine.WaveOutPlays'

step "the web page in headless Chromium"
scripts/build-web.sh
# A second link must give the same page: the data package's id is the one
# thing emcc makes at random.
(cd build-web/dist && sha256sum -- *) >build-web/dist.sha256
rm build-web/bin/morrowfade.js
scripts/build-web.sh >/dev/null
(cd build-web/dist && sha256sum --quiet -c ../dist.sha256)
scripts/build-web.sh morrowfade_without_companion_files
# Debian's python3, which has python3-websocket (another python3 may come first
# on the search path).
/usr/bin/python3 tests/web/page_test.py build-web/dist build/bin build-web/without-companion-files

step "the Debian package: the same bytes twice, installed on a clean Debian 12"
deb=$(scripts/package.sh | tail -n 1)
sha256sum "$deb" >build-package/deb.sha256
# A second build must give the same package: the programs relinked and every
# generated file made again.
rm -rf build-package/bin/morrowfade build-package/bin/xmtool build-package/bin/CYRN____.TTF \
  build-package/packaging/icons build-package/packaging/*.gz build-package/packaging/copyright
scripts/package.sh >/dev/null
sha256sum --quiet -c build-package/deb.sha256
if [ "$(id -u)" -eq 0 ]; then scripts/test-package.sh "$deb"; else sudo scripts/test-package.sh "$deb"; fi

step "all tests passed"
