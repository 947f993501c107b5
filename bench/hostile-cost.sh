#!/bin/bash
# What each hostile module costs a user: `xmtool render` of ten seconds of it,
# start to exit, its peak resident size and wall-clock time against the file's
# size, with `xmp` on the same file (null output, ten seconds) beside it where
# it is installed. Prints figures; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BUILD_DIR:-build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/write_hostile_modules" "$work"

measure() {  # prints "peak-KiB seconds", or "refused"
    if /usr/bin/time -f '%M %e' -o "$work/time" "$@" >/dev/null 2>"$work/err"; then
        cat "$work/time"
    else
        echo refused
    fi
}

printf '%-18s %8s  %22s  %22s\n' module bytes "xmtool: peak KiB, s" "xmp: peak KiB, s"
for file in "$work"/*.xm; do
    name=$(basename "$file" .xm)
    ours=$(measure "$bin/xmtool" render "$file" --seconds 10 -o /dev/null)
    peer="-"
    if command -v xmp >/dev/null; then peer=$(measure xmp --null --time 10 --quiet "$file"); fi
    printf '%-18s %8d  %22s  %22s\n' "$name" "$(stat -c %s "$file")" "$ours" "$peer"
done
