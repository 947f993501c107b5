#!/usr/bin/env bash
# Photographs the page that scripts/build-web.sh built, in headless Chromium:
# docs/web-page-form.png (the settings form) and docs/web-page-show.png (the
# page's picture of the poem at 30 s, on a page wider than the show).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/dist/index.html ] || { echo "no page in build-web/dist/: run scripts/build-web.sh first" >&2; exit 1; }
# Debian's python3, which has python3-websocket.
/usr/bin/python3 - build-web/dist docs <<'PY'
import os, subprocess, sys
sys.path.insert(0, "tests/web")
from browser import Browser, PageServer

dist, docs = sys.argv[1:3]
server = PageServer(dist)

def snapshot(width, height, query, ready, name):
    browser = Browser(width, height)
    try:
        browser.navigate(server.url + query)
        browser.wait_for(f"typeof Module !== 'undefined' && {ready}")
        path = os.path.join(docs, name)
        # Without dates in the file the same page gives the same bytes.
        subprocess.run(["convert", "png:-", "-define", "png:exclude-chunks=date,time", path],
                       input=browser.screenshot_png(), check=True)
        print(f"wrote {path}")
    finally:
        browser.close()

snapshot(480, 300, "", "Module.formShownMs", "web-page-form.png")
snapshot(960, 540, "?frame=30&mode=1", "Module.stillFrameDrawn", "web-page-show.png")
server.close()
PY
