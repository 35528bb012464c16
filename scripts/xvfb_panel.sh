# Sourced by run.sh and package_check.sh: the panel on a virtual X server, with an
# operator's first clicks made for it.
#   start_xvfb           starts Xvfb on a free display, exports DISPLAY, sets xvfb_pid
#   panel_window         prints the X window id of the designed window once it is shown
#   open_and_poll W PORT types PORT into 端口, presses 打开串口 and ticks 通讯 in window W
#   screenshot FILE      writes the whole screen to FILE

start_xvfb() {
    local display_file display
    display_file=$(mktemp)
    for _ in 1 2 3; do
        Xvfb -displayfd 5 -screen 0 1024x768x24 5>"$display_file" >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            [ -s "$display_file" ] && break
            sleep 0.1
        done
        display=:$(head -n 1 "$display_file")
        # Up and answering (a server that lost a race for its display has died by now).
        if DISPLAY=$display xdpyinfo >/dev/null 2>&1; then
            export DISPLAY=$display
            rm -f "$display_file"
            return 0
        fi
        kill "$xvfb_pid" 2>/dev/null || true
        : >"$display_file"
    done
    rm -f "$display_file"
    echo "Xvfb did not start" >&2
    return 1
}

panel_window() {
    local window
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^QV_Modbus RTU$' 2>/dev/null | head -n 1) || true
        if [ -n "$window" ]; then
            # Mapped is not yet ready for input: give it a moment to settle.
            sleep 1
            echo "$window"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The screen, not one window: a dialog or message box the panel shows is a window of its
# own, and a capture of the panel's window alone has a black hole where it covers it.
screenshot() {
    import -window root "$1"
}

# Places in the designed window (pixels from its top left corner).
open_and_poll() {
    local window=$1 port=$2
    xdotool windowfocus --sync "$window"
    _click "$window" 660 33
    xdotool key ctrl+a
    xdotool type "$port"
    _click "$window" 602 134
    _click "$window" 22 43
}

_click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}
