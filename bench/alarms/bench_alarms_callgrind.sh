#!/usr/bin/env bash
# Instructions the GUI thread executes to journal one stored answer when no alarm changes,
# counted by callgrind (the same on any machine, where time is not): the alarm board and the
# event journal as the panel's listeners, N answers, instructions counted inside the loop
# only and divided by N.
# Usage: bench_alarms_callgrind.sh BUILD_DIR [N]   (default 100,000 answers)
set -euo pipefail

build=$1
answers=${2:-100000}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*JournalAnswers*' \
    --callgrind-out-file="$scratch/callgrind.out" \
    "$build/bench/alarms/bench_alarms" --answers "$answers" 2>/dev/null
instructions=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$scratch/callgrind.out")
echo "| journalling one answer, no alarm change, GUI thread (instructions) | $((instructions / answers)) |"
