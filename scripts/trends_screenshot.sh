#!/usr/bin/env bash
# Makes docs/trends.png: the panel polling the simulated controller under Xvfb, run
# with the switch, the setpoint turned up with the knob a minute later, and the trend
# window beside it a minute after that. Drives the window with xdotool at the designed
# places (no window manager: the panel stands at 221,101).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_BUILD_DIR:-$root/build}
out=${1:-$root/docs/trends.png}
before=${M7_SHOT_BEFORE_S:-60}
after=${M7_SHOT_AFTER_S:-60}

source "$root/scripts/shot_panel.sh"
start_polling C.UTF-8
sleep 4
click 612 144                     # the switch: RUN
sleep "$before"
click 411 351                     # the knob, right of its centre: 8333
xdotool mousemove 500 300 key ctrl+t
sleep 2
xdotool mousemove 1500 240        # zooming while the window follows the present
for _ in $(seq "${M7_SHOT_NOTCHES:-5}"); do xdotool click 4; sleep 0.2; done
sleep "$after"
xdotool mousemove 1730 383        # the quantities chart, after the knob, for the readout
sleep 1.5
# The panel and the trend window beside it.
shot 1700x870+215+95 "$out"
