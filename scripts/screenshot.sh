#!/usr/bin/env bash
# Screenshots of the panel polling the simulated controller under Xvfb, for the README.
#
#   screenshot.sh OUT.png [options]
#     -l LOCALE   run the panel in this locale (zh_CN.UTF-8 for the Chinese windows)
#     -s LINE     a line for the simulator once polling runs ("alarms 0x5"); repeatable;
#                 "sleep SECONDS" waits before the next line ("fault silent" after answers)
#     -c "X Y"    a click at a place of the screen once polling runs ("612 144" is the
#                 run/stop switch); repeatable
#     -w SECONDS  polling before the keys are pressed (default 8)
#     -k KEYS     keys pressed on the panel, as xdotool names them (ctrl+d opens diagnostics)
#     -r WxH      size given to the window the keys opened
#     -a SECONDS  wait after the keys (default 3)
#     -m "X Y"    leave the mouse at this place of the screen, so that the tooltip of what
#                 is there shows (default: a corner, where nothing is)
#     -g GEOMETRY the part of the screen kept, as ImageMagick crops it (default 1720x720+215+95)
#     -p ARGUMENT an argument for the panel ("--publish"); repeatable
#
# Without a window manager the panel stands where it was designed, at 221,101; the
# places clicked below are its controls'.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_BUILD_DIR:-$root/build}
out=$1
shift
locale=C.UTF-8 wait_s=8 after_s=3 keys="" size="" crop=1720x720+215+95 rest="2550 1190"
sim_lines=() clicks=() panel_args=()
while getopts "l:s:c:w:k:r:a:m:g:p:" option; do
    case $option in
    l) locale=$OPTARG ;;
    s) sim_lines+=("$OPTARG") ;;
    c) clicks+=("$OPTARG") ;;
    w) wait_s=$OPTARG ;;
    k) keys=$OPTARG ;;
    r) size=$OPTARG ;;
    a) after_s=$OPTARG ;;
    m) rest=$OPTARG ;;
    g) crop=$OPTARG ;;
    p) panel_args+=("$OPTARG") ;;
    *) exit 2 ;;
    esac
done

source "$root/scripts/shot_panel.sh"
start_polling "$locale" "${panel_args[@]}"
sleep 2
for line in "${sim_lines[@]}"; do
    case $line in
    sleep\ *) sleep "${line#sleep }" ;;
    *) sim "$line" ;;
    esac
done
for place in "${clicks[@]}"; do
    # shellcheck disable=SC2086
    click $place
done
sleep "$wait_s"
if [ -n "$keys" ]; then
    xdotool mousemove 500 300 key "$keys"
    sleep 1
    if [ -n "$size" ]; then
        window=$(xdotool search --onlyvisible --pid "$panel" 2>/dev/null | tail -n 1)
        xdotool windowsize "$window" "${size%x*}" "${size#*x}"
    fi
fi
# shellcheck disable=SC2086
xdotool mousemove $rest
sleep "$after_s"
shot "$crop" "$out"
