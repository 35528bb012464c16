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

source "$root/scripts/shot_panel.sh"
start_polling "$locale"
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
shot 1790x740+215+95 "$out"
