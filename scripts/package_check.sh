#!/usr/bin/env bash
# Builds the Debian package and proves it: lintian (no errors), the desktop entry and
# the AppStream metadata validated, installed with apt-get, the installed m7-sim
# answering mbpoll, the installed m7-panel staying up headless for a few seconds, then
# polling the installed m7-sim under Xvfb, then removed again. The set of installed
# packages must be the same afterwards as before.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages=(lintian desktop-file-utils appstream mbpoll xvfb x11-utils xdotool)
source "$root/scripts/install_missing.sh"
install_missing "${packages[@]}"

deb=$(bash "$root/scripts/package.sh" | tail -n 1)
echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

echo "== lintian"
lintian --fail-on error --display-info "$deb"

if dpkg-query -W -f='${Status}' m7-panel 2>/dev/null | grep -q "install ok installed"; then
    echo "m7-panel is installed already; remove it first so the check can leave things as they were" >&2
    exit 1
fi
before=$(dpkg-query -W -f='${Package} ${Version}\n' | sort)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
tmp=$(mktemp -d)
sim=""
panel=""
xvfb_pid=""
cleanup() {
    for pid in "$panel" "$sim" "$xvfb_pid"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    $sudo apt-get purge -y -qq m7-panel >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap cleanup EXIT

echo "== apt-get install"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$deb"
dpkg -L m7-panel
desktop-file-validate /usr/share/applications/*m7panel.desktop
appstreamcli validate --no-net /usr/share/metainfo/*m7panel.metainfo.xml
if ldd /usr/bin/m7-panel /usr/bin/m7-sim | grep "not found"; then
    echo "a library the installed programs need is missing" >&2
    exit 1
fi

echo "== installed m7-sim against mbpoll"
mkfifo "$tmp/commands"
exec 4<>"$tmp/commands"
/usr/bin/m7-sim --link "$tmp/port" --log <"$tmp/commands" >"$tmp/sim.out" 2>"$tmp/sim.log" &
sim=$!
for _ in $(seq 50); do
    [ -e "$tmp/port" ] && break
    sleep 0.1
done
mbpoll -m rtu -a 1 -b 19200 -P none -t 4 -0 -r 0 -c 10 -1 "$tmp/port" | tee "$tmp/mbpoll.out"
grep -q '^\[0\]:[[:space:]]*5000$' "$tmp/mbpoll.out" || {
    echo "mbpoll did not read the setpoint 5000 from register 0" >&2
    exit 1
}

echo "== installed m7-panel, headless, 5 s"
status=0
# The panel records its history in the user's data folder: here a scratch one.
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp timeout 5 /usr/bin/m7-panel || status=$?
if [ "$status" -ne 124 ]; then
    echo "m7-panel ended by itself (status $status) instead of running until stopped" >&2
    exit 1
fi
echo "m7-panel ran until stopped after 5 s"

echo "== installed m7-panel polling the installed m7-sim under Xvfb, 5 s"
source "$root/scripts/xvfb_panel.sh"
start_xvfb
requests() { grep -c ' rx 01 03 ' "$tmp/sim.log" || true; }
before_panel=$(requests)
XDG_RUNTIME_DIR=$tmp /usr/bin/m7-panel &
panel=$!
window=$(panel_window)
open_and_poll "$window" "$tmp/port"
sleep 5
kill -0 "$panel"
polled=$(($(requests) - before_panel))
echo "read requests from the panel in 5 s: $polled"
if [ "$polled" -lt 3 ]; then
    echo "the installed panel did not poll the installed simulator" >&2
    exit 1
fi
kill "$panel"
wait "$panel" || true
panel=""
echo quit >&4
wait "$sim"
sim=""

echo "== apt-get purge"
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq -o DPkg::Lock::Timeout=600 m7-panel
after=$(dpkg-query -W -f='${Package} ${Version}\n' | sort)
if [ "$before" != "$after" ]; then
    echo "installed packages differ after removal:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    exit 1
fi
echo "Removed; the installed packages are as before."
