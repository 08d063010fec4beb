#!/usr/bin/env bash
# Makes the README's screenshots again, each with ./run --screenshot on a virtual screen (the
# demo plant copied fresh, its devices simulated, settings of its own), so that they show what the
# program of this tree looks like. Run it after a change to what a window shows.
#
#   scripts/screenshots.sh          all screenshots into docs/screenshots/
set -euo pipefail
cd "$(dirname "$0")/.."

out=docs/screenshots
mkdir -p "$out"

# The main window on the demo plant, connected to its simulated devices.
./run --fresh --screenshot "$out/main-window.png"
echo "Screenshots in $out/"
