#!/usr/bin/env bash
# Instructions the panel executes per second of polling, counted by callgrind: the same on
# any machine, where CPU time is not. The panel's program (m7_polling_panel) runs under
# valgrind with instrumentation off while it starts, opens the port of an m7-sim and polls;
# then instrumentation is switched on for a fixed window and the counts are dumped. Done
# for a paced line and for one behind a USB adapter (16 ms latency timer).
# Usage: bench_callgrind.sh BUILD_DIR [--seconds N]   (default 20 s a line kind)
set -euo pipefail

build=$1
seconds=20
if [ "${2:-}" = "--seconds" ]; then
    seconds=$3
fi
sim="$build/tools/m7-sim/m7-sim"
panel="$build/bench/e2e/m7_polling_panel"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen

# Lines of the simulator's log that are answers ("tx") or requests ("rx").
frames() {
    grep -c " $2 " "$1" || true
}

# Waits up to $3 s until the log $1 holds at least $2 answers.
wait_for_answers() {
    for _ in $(seq $(($3 * 10))); do
        [ "$(frames "$1" tx)" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# Prints one table row: line kind, Ir in the window, Ir per second, answers and requests
# in the window, Ir per answer.
measure() {
    local kind=$1 timer=$2 log=$scratch/sim-$2.log out=$scratch/callgrind-$2.out
    local sim_pid sim_in panel_pid path before_tx before_rx after_tx after_rx ir
    coproc SIM { exec "$sim" --log --latency-timer "$timer" 2>"$log"; }
    # shellcheck disable=SC2153 # set by coproc
    sim_pid=$SIM_PID
    sim_in=${SIM[1]}
    read -r path <&"${SIM[0]}"
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" \
        "$panel" "$path" >"$scratch/panel-$timer.out" 2>"$scratch/valgrind-$timer.log" &
    panel_pid=$!
    # Started, opened and polling at its own pace before anything is counted.
    if ! wait_for_answers "$log" 5 120; then
        echo "| $kind | the panel did not poll under valgrind | | | |"
        kill -TERM "$panel_pid" "$sim_pid" 2>/dev/null || true
        return 1
    fi
    callgrind_control -i on "$panel_pid" >/dev/null 2>&1
    before_tx=$(frames "$log" tx)
    before_rx=$(frames "$log" rx)
    sleep "$seconds"
    after_tx=$(frames "$log" tx)
    after_rx=$(frames "$log" rx)
    callgrind_control -d "$panel_pid" >/dev/null 2>&1
    kill -TERM "$panel_pid"
    wait "$panel_pid" || true
    # End of its standard input ends the simulator.
    exec {sim_in}>&-
    wait "$sim_pid" || true
    # The first dump holds what was counted from "on" to the dump.
    ir=$(sed -n 's/^summary: \([0-9]*\).*/\1/p' "$out.1" | head -n 1)
    local answers=$((after_tx - before_tx))
    printf "| %s | %d | %.0f | %d | %d | %.0f |\n" "$kind" "$ir" \
        "$(awk "BEGIN { printf \"%.0f\", $ir / $seconds }")" "$answers" $((after_rx - before_rx)) \
        "$(awk "BEGIN { printf \"%.0f\", $ir / ($answers > 0 ? $answers : 1) }")"
}

echo "Instructions (callgrind Ir, every thread of the panel) in a ${seconds} s window of polling,"
echo "one 10-register read a second, m7-sim at 19200 8N1"
echo
echo "| line | Ir in window | instructions per second of polling | answers in window | requests in window | Ir per answer |"
echo "|---|---|---|---|---|---|"
measure "paced" 0
measure "USB adapter" 16
echo
echo "Answers and requests are counted in the simulator's log over the window: about one a"
echo "second shows the panel kept its normal poll under valgrind. Under valgrind the panel's"
echo "threads run one at a time and slower, so its reader may take more bytes a read than it"
echo "does natively; the wake-ups of bench_cpu_vs_mbpoll are the native figure."
