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
# Thread 1 is the GUI thread, 2 the benchmark's subscriber, 3 the publisher's.
totals() { sed -n 's/^totals: \([0-9]*\).*/\1/p' "$scratch/callgrind.out-0$1"; }
gui=$(totals 1)
publisher=$(totals 3)
echo "GUI thread: $gui instructions over $answers answers, $((gui / answers)) per answer"
echo "publisher's thread: $publisher instructions, $((publisher / answers)) per answer"
