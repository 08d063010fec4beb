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
rm -rf .run/visual-config
./run --fresh --screenshot "$out/main-window.png"

# The table status view of device 2 (F7, 2, Enter, F4), with an upper pane tall enough for its
# lists, as a user drags it.
ini=".run/visual-config/Quarnel software/Trovana3.ini"
mkdir -p "$(dirname "$ini")"
printf '[Settings]\nLanguage=0\n[SplitterWnd]\nPanes_0=-1 520 -1 150\n' > "$ini"
./run --fresh --screenshot "$out/table-status.png" --keys "F7 ctrl+a 2 Return F4"
# The layout table view of device 2 (F7, 2, Enter, F5), in the same tall upper pane.
printf '[Settings]\nLanguage=0\n[SplitterWnd]\nPanes_0=-1 520 -1 150\n' > "$ini"
./run --fresh --screenshot "$out/layout-view.png" --keys "F7 ctrl+a 2 Return F5"
rm -rf .run/visual-config
echo "Screenshots in $out/"
