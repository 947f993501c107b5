#!/usr/bin/env bash
# Renders the show's snapshots in docs/ (no display needed): the credits, the
# "presents" fade-in, the title, picture with sprites and the first stanza,
# the final fade and the closing slide. Run after scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
docs=$PWD/docs
mkdir -p "$docs"
# The show looks for its font and "donotdelete" in the working directory.
cd build/bin
for seconds in 5 10 16 30 84 88; do
  ./morrowfade --frame "$seconds" -o "$docs/show-$(printf '%02d' "$seconds")s.png"
done
echo "Snapshots written to docs/show-*.png"
