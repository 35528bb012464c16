#!/usr/bin/env bash
# Publishing's cost to the GUI thread in instructions, counted by callgrind (the same on any
# machine, where time is not): bench_publish runs under valgrind with instrumentation on
# only around each hand-over of a good answer; the GUI thread's count is divided by the
# number of answers.
# Usage: bench_publish.sh BUILD_DIR [ANSWERS]   (default 200)
set -euo pipefail

build=$1
answers=${2:-200}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes \
    --callgrind-out-file="$scratch/callgrind.out" \
    "$build/bench/publish/bench_publish" --callgrind "$answers" >"$scratch/run.txt" 2>/dev/null
# Thread 1 is the GUI thread. (The other threads' counts cover only what they happened to
# run while the GUI thread was inside the window, and mean nothing.)
gui=$(sed -n 's/^totals: \([0-9]*\).*/\1/p' "$scratch/callgrind.out-01")
echo "GUI thread: $gui instructions over $answers answers, $((gui / answers)) per answer"
