#!/usr/bin/env bash
# Sets up and builds, starts the simulated M7 controller on a pseudo-terminal, then
# the panel. Closing the panel stops the simulator. Lines typed here go to the
# simulator (fault bad-crc, fault none, alarms 0x101, vanish, ...).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_BUILD_DIR:-$root/build}
link=${M7_SIM_LINK:-/tmp/m7-sim-port}

"$root/scripts/setup.sh"

exec 3<&0
"$build/tools/m7-sim/m7-sim" --link "$link" <&3 >/dev/null &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
# Stopped from outside: still clean up on the way out.
trap 'exit 143' TERM

for _ in $(seq 50); do
    [ -e "$link" ] && break
    sleep 0.1
done

cat <<TXT
Simulated M7 controller running at $link.
In the panel: type $link into 端口 (port), press 打开串口, then tick 通讯.
TXT

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    "$build/src/app/m7-panel"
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
started for you; in about 5 s a screenshot of the window is written to
  $shot
Stop it with Ctrl+C.
TXT
source "$root/scripts/xvfb_panel.sh"
start_xvfb
trap 'kill "$sim" "$xvfb_pid" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
"$build/src/app/m7-panel" &
panel=$!
trap 'kill "$panel" "$sim" "$xvfb_pid" 2>/dev/null || true; wait 2>/dev/null || true' EXIT

if window=$(panel_window); then
    open_and_poll "$window" "$link"
    sleep 5
    import -window "$window" "$shot"
    echo "Screenshot of the panel after 5 s of polling: $shot"
else
    echo "The panel's window did not appear on $DISPLAY; no screenshot." >&2
fi
wait "$panel"
