#!/usr/bin/env bash
# Instructions the GUI thread executes to hand one answer to the history store's writer,
# counted by callgrind (the same on any machine, where time is not): the recorder's
# Answer called N times on the main thread with a writer running, instructions counted
# for the main thread only and divided by N.
# Usage: bench_record_callgrind.sh BUILD_DIR [N]   (default 10,000 answers)
set -euo pipefail

build=$1
answers=${2:-10000}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

valgrind --tool=callgrind --collect-atstart=no --separate-threads=yes \
    --callgrind-out-file="$scratch/callgrind.out" \
    "$build/bench/store/bench_store" --record "$answers" 2>/dev/null
main_thread=$(ls "$scratch"/callgrind.out*-01)
instructions=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$main_thread")
echo "| hand-over of one answer, GUI thread (instructions) | $((instructions / answers)) |"
