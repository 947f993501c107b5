#!/bin/bash
# What the web page costs a viewer: the download (each file of build-web/dist/
# as it is and gzip-compressed, as a web server sends it), and in headless
# Chromium (WebGL on SwiftShader) the time from navigation to the settings
# form and from the click on "Action" to the first frame, over RUNS fresh
# browsers (default 5): best, median, worst. Action is clicked the moment the
# form shows, and again (in other runs) after 1.5 s, as a viewer who reads the
# form first: the page makes its GL context meanwhile. Prints figures; asserts
# nothing.
#   bench/web-page.sh [RUNS]      after scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/dist/index.html ] || { echo "no page in build-web/dist/: run scripts/build-web.sh first" >&2; exit 1; }
# Debian's python3, which has python3-websocket.
exec /usr/bin/python3 - "${1:-5}" build-web/dist <<'PY'
import gzip, os, statistics, sys, time
sys.path.insert(0, "tests/web")
from browser import Browser, PageServer

runs, dist = int(sys.argv[1]), sys.argv[2]
raw = compressed = 0
print(f"{'file':24} {'bytes':>10} {'gzip -9':>10}")
for name in sorted(os.listdir(dist)):
    with open(os.path.join(dist, name), "rb") as f:
        data = f.read()
    packed = len(gzip.compress(data, 9, mtime=0))
    raw, compressed = raw + len(data), compressed + packed
    print(f"{name:24} {len(data):10d} {packed:10d}")
print(f"{'download':24} {raw:10d} {compressed:10d}")

server = PageServer(dist)
figures = {"load to the form": [], "Action at once to the first frame": [],
           "Action after 1.5 s to the first frame": []}
for run in range(2 * runs):
    reading_s = 1.5 if run % 2 else 0
    browser = Browser(800, 600)
    try:
        browser.navigate(server.url)
        figures["load to the form"].append(
            browser.wait_for("typeof Module !== 'undefined' && Module.formShownMs"))
        time.sleep(reading_s)
        browser.click("#action")
        figures["Action after 1.5 s to the first frame" if reading_s else "Action at once to the first frame"].append(
            browser.wait_for("Module.firstFrameMs && Module.firstFrameMs - Module.actionMs", 60))
    finally:
        browser.close()
server.close()
for label, values in figures.items():
    print(f"{label:38} best {min(values):6.0f} ms   median {statistics.median(values):6.0f} ms   "
          f"worst {max(values):6.0f} ms   ({len(values)} runs)")
PY
