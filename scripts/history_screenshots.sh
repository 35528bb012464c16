#!/usr/bin/env bash
# Makes docs/history-1h.png, docs/history-30d.png and docs/history-1y.png: the trend
# window over a generated store as the defaults keep a year of polling (the last 30 days
# of answers, a year of minute summaries), under Xvfb, as the panel shows it after a
# restart. The store's generator and the window's holder are built with the benchmarks.
#   history_screenshots.sh [OUT_DIR]   (default docs/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_BUILD_DIR:-$root/build}
out=${1:-$root/docs}
display=:$((60 + RANDOM % 200))

source "$root/scripts/install_missing.sh"
install_missing xvfb imagemagick
"$root/scripts/setup.sh"
cmake --build "$build" --target m7_history_gen m7_history_window >/dev/null

work=$(mktemp -d)
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
"$build/bench/store/m7_history_gen" "$work/data/m7-panel/history.sqlite" 2>/dev/null
sleep 1

# The hour: 09:00 to 10:00 (UTC) on the last working day of the generated plant, which
# rests on days 3 and 4 of each week counted from 1970.
day=$(($(date +%s) / 86400 - 1))
while [ $((day % 7)) -eq 3 ] || [ $((day % 7)) -eq 4 ]; do
    day=$((day - 1))
done
hour_end=$((day * 86400 + 10 * 3600))

for shot in "1h 3600 $hour_end" "30d 2592000" "1y 31536000"; do
    read -r name span end <<<"$shot"
    # shellcheck disable=SC2086 # end: one word or none
    "$build/bench/store/m7_history_window" "$span" 6 $end 2>/dev/null &
    window=$!
    sleep 4
    import -window root -crop 880x900+0+0 +repage "$out/history-$name.png"
    wait "$window"
    echo "wrote $out/history-$name.png"
done
