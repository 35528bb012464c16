#!/usr/bin/env bash
# Sets up and builds, starts the simulated M7 controller on a pseudo-terminal, then
# the panel. Closing the panel stops the simulator. Lines typed here go to the
# simulator (fault bad-crc, fault none, alarms 0x101, unplug 3, vanish, ...).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_BUILD_DIR:-$root/build}
link=${M7_SIM_LINK:-/tmp/m7-sim-port}

"$root/scripts/setup.sh"

source "$root/scripts/sim_input.sh"
start_sim "$build/tools/m7-sim/m7-sim" "$link"
cleanup() {
    kill ${sim_feeder:+"$sim_feeder"} "$sim" "$@" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
# Stopped from outside: still clean up on the way out.
trap 'exit 143' TERM

for _ in $(seq 50); do
    [ -e "$link" ] && break
    sleep 0.1
done

cat <<TXT
Simulated M7 controller running at $link.
In the panel: type $link into 端口 (port), press 打开串口, then tick 通讯.
Type commands here: fault bad-crc, fault none, alarms 0x101, unplug 3 (the adapter
pulled for three seconds: the panel reopens it by itself), vanish, quit.
TXT

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    "$build/src/app/m7-panel" 4>&-
    exit
fi

# No display: the panel runs on a virtual X server nobody sees. An operator's first clicks
# are made for it, and after a few seconds of polling a screenshot shows what it looks like.
source "$root/scripts/install_missing.sh"
install_missing imagemagick xdotool
shot=${M7_SCREENSHOT:-/tmp/m7-panel-screenshot.png}
cat <<TXT
No display found (DISPLAY and WAYLAND_DISPLAY are unset): the panel runs INVISIBLY
under the virtual X server Xvfb. Its port is opened on $link and polling is
started for you; in about 5 s a screenshot of the screen is written to
  $shot
Stop it with Ctrl+C.
TXT
source "$root/scripts/xvfb_panel.sh"
start_xvfb
trap 'cleanup "$xvfb_pid"' EXIT
"$build/src/app/m7-panel" 4>&- &
panel=$!
trap 'cleanup "$panel" "$xvfb_pid"' EXIT

if window=$(panel_window); then
    open_and_poll "$window" "$link"
    sleep 5
    screenshot "$shot"
    echo "Screenshot of the panel after 5 s of polling: $shot"
else
    echo "The panel's window did not appear on $DISPLAY; no screenshot." >&2
fi
wait "$panel"
