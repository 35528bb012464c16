#!/usr/bin/env bash
# Makes docs/alarms.png (or, with a locale, docs/alarms-zh_CN.png): the panel polling the
# simulated controller under Xvfb with the alarm window beside it, after a short run of
# alarms: PWER and S raised and acknowledged, PWER cleared, CUUR SHO raised and cleared,
# the controller silent for a while (Communication lost) and answering again.
#
#   alarms_screenshot.sh [OUT.png] [LOCALE]
#
# Without a window manager the panel stands where it was designed, at 221,101, and the
# alarm window beside it; the buttons are pressed by their keyboard mnemonics.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_BUILD_DIR:-$root/build}
locale=${2:-C.UTF-8}
default_out=$root/docs/alarms.png
[ "$locale" = C.UTF-8 ] || default_out=$root/docs/alarms-${locale%%.*}.png
out=${1:-$default_out}

source "$root/scripts/install_missing.sh"
install_missing xvfb xdotool imagemagick
"$root/scripts/setup.sh"

work=$(mktemp -d)
display=:$((60 + RANDOM % 200))
Xvfb "$display" -screen 0 2560x1200x24 >/dev/null 2>&1 &
xvfb=$!
mkfifo "$work/sim-in"
"$build/tools/m7-sim/m7-sim" --link "$work/port" <"$work/sim-in" >/dev/null &
sim=$!
exec 3>"$work/sim-in"
trap 'exec 3>&-; kill "$sim" "$xvfb" ${panel:-} 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
sleep 1
LANG=$locale LC_ALL=$locale "$build/src/app/m7-panel" 2>/dev/null &
panel=$!
sleep 3

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }
sim() { echo "$1" >&3; }
click 877 133 # 端口
xdotool key ctrl+a type "$work/port"
click 823 235 # 打开串口
click 244 144 # 通讯
sleep 3
sim "alarms 0x5"
sleep 4
xdotool mousemove 500 300 key ctrl+l
sleep 2
xdotool key alt+l # acknowledge all visible
sleep 2
sim "alarms 0x104"
sleep 7
sim "alarms 0x4"
sleep 4
sim "fault silent"
sleep 10
sim "fault none"
sleep 6
xdotool mousemove 2550 1190
sleep 1
import -window root -crop 1790x740+215+95 +repage "$out"
echo "wrote $out"
