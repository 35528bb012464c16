# Sourced by the screenshot scripts: the panel polling the simulated controller on a
# virtual X server, driven with xdotool at the designed places (without a window manager
# the panel stands where it was designed, at 221,101). Needs root and build set.
#   start_polling LOCALE [ARGUMENT...]  Xvfb, m7-sim on a pseudo-terminal reading the
#                     lines written to descriptor 3, the panel (with these arguments and
#                     its own data and settings folders) with the port opened and polling;
#                     sets work (a folder removed on exit) and panel (its process id)
#   click X Y         a click at a place of the screen
#   sim LINE          a line for the simulator ("alarms 0x5", "fault silent")
#   shot GEOMETRY OUT the part of the screen kept, as ImageMagick crops it, to OUT

start_polling() {
    local locale=$1
    shift
    source "$root/scripts/install_missing.sh"
    install_missing xvfb xdotool imagemagick
    "$root/scripts/setup.sh"

    work=$(mktemp -d)
    export DISPLAY=:$((60 + RANDOM % 200))
    Xvfb "$DISPLAY" -screen 0 2560x1200x24 >/dev/null 2>&1 &
    xvfb=$!
    mkfifo "$work/sim-in"
    "$build/tools/m7-sim/m7-sim" --link "$work/port" <"$work/sim-in" >/dev/null &
    sim=$!
    exec 3>"$work/sim-in"
    trap 'exec 3>&-; kill "$sim" "$xvfb" ${panel:-} 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
    sleep 1
    export XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
    LANG=$locale LC_ALL=$locale "$build/src/app/m7-panel" "$@" 2>/dev/null &
    panel=$!
    sleep 3
    click 877 133 # 端口
    xdotool key ctrl+a type "$work/port"
    click 823 235 # 打开串口
    click 244 144 # 通讯
}

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }
sim() { echo "$1" >&3; }
shot() {
    import -window root -crop "$1" +repage "$2"
    echo "wrote $2"
}
