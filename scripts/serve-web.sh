#!/usr/bin/env bash
# Serves the page that scripts/build-web.sh built (build-web/dist/) on this
# machine only, and prints its address:
#   scripts/serve-web.sh [PORT]     (default 8018; 0 takes any free port)
# Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8018}
[ -f build-web/dist/index.html ] || { echo "no page in build-web/dist/: run scripts/build-web.sh first" >&2; exit 1; }
exec python3 - "$port" build-web/dist <<'PY'
import functools, http.server, sys

port, root = int(sys.argv[1]), sys.argv[2]

class Handler(http.server.SimpleHTTPRequestHandler):
    # The browser compiles the module while it downloads only when it is
    # served as WebAssembly.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=root))
print(f"Serving the show at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
