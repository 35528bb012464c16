#!/usr/bin/env bash
# Makes docs/trends.png: the panel polling the simulated controller under Xvfb, run
# with the switch, the setpoint turned up with the knob a minute later, and the trend
# window beside it a minute after that. Drives the window with xdotool at the designed
# places (no window manager: the panel stands at 221,101).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_BUILD_DIR:-$root/build}
out=${1:-$root/docs/trends.png}
display=${M7_SHOT_DISPLAY:-:56}
before=${M7_SHOT_BEFORE_S:-60}
after=${M7_SHOT_AFTER_S:-60}

source "$root/scripts/install_missing.sh"
install_missing xvfb xdotool imagemagick
"$root/scripts/setup.sh"

work=$(mktemp -d)
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
mkfifo "$work/sim-in"
"$build/tools/m7-sim/m7-sim" --link "$work/port" <"$work/sim-in" >/dev/null &
sim=$!
exec 3>"$work/sim-in"
trap 'exec 3>&-; kill "$sim" "$xvfb" ${panel:-} 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
sleep 1
"$build/src/app/m7-panel" 2>"${M7_SHOT_LOG:-/dev/null}" &
panel=$!
sleep 3

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }
click 877 133                     # 端口
xdotool key ctrl+a type "$work/port"
click 823 235                     # 打开串口
click 244 144                     # 通讯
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
import -window root -crop 1700x870+215+95 +repage "$out"
echo "wrote $out"
