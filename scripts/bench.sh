#!/usr/bin/env bash
# Sets up and builds an optimized tree of its own (build-bench), then runs every benchmark
# headless and prints its table. BENCH_SECONDS shortens the timed polling runs (default:
# 30 s for the GUI-thread load and each row of the diagnostics cost, 60 s for each line
# kind of the CPU comparison, 20 s for each line kind of the instruction count and for
# the broker load).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_BENCH_BUILD_DIR:-$root/build-bench}

M7_BUILD_DIR=$build M7_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release" "$root/scripts/setup.sh"
# callgrind counts the panel's instructions.
source "$root/scripts/install_missing.sh"
install_missing valgrind
export QT_QPA_PLATFORM=offscreen
# The panel records its history in the user's data folder: here a scratch one. Qt
# wants a private runtime directory; root shells here often have none.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$scratch/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi

run() {
    echo
    echo "== $1"
    "$build/bench/$1" "${@:2}"
}

echo "Benchmarks $(date '+%Y-%m-%d %H:%M %Z'), $(nproc) cores:$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"
run serial/bench_serial_latency
run serial/bench_serial_close
run ui/bench_refresh_tick
run e2e/bench_gui_load --seconds "${BENCH_SECONDS:-30}"
run e2e/bench_startup
run e2e/bench_cpu_vs_mbpoll --seconds "${BENCH_SECONDS:-60}"
echo
echo "== e2e/bench_callgrind.sh"
"$root/bench/e2e/bench_callgrind.sh" "$build" --seconds "${BENCH_SECONDS:-20}"
run e2e/bench_diagnostics --seconds "${BENCH_SECONDS:-30}"
run e2e/bench_reconnect_wait --seconds "${BENCH_SECONDS:-30}"
run trends/bench_trends
run alarms/bench_alarms
echo
echo "== alarms/bench_alarms_callgrind.sh"
"$root/bench/alarms/bench_alarms_callgrind.sh" "$build"
run store/bench_store
echo
echo "== store/bench_record_callgrind.sh"
"$root/bench/store/bench_record_callgrind.sh" "$build"
run store/bench_history_window 2>/dev/null
run publish/bench_publish
echo
echo "== publish/bench_publish.sh"
"$root/bench/publish/bench_publish.sh" "$build"
run publish/bench_broker_load 1000 "${BENCH_SECONDS:-20}"
