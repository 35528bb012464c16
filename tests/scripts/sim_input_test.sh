#!/usr/bin/env bash
# The run command's simulator outlives the run command's input: started with input at its
# end (a launcher, nohup, ssh ... < /dev/null, a service) it keeps answering until the shell
# lets go of it, and lines on that input still reach it.
set -euo pipefail

sim_program=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/sim_input.sh
source "$root/scripts/sim_input.sh"
work=$(mktemp -d)
trap 'kill "${sim:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Waits up to 5 s for the command to succeed.
within_5s() {
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

running() { kill -0 "$sim" 2>/dev/null; }
ended() { ! running; }

start_sim "$sim_program" "$work/port" </dev/null
within_5s test -e "$work/port" || fail "the simulator did not make its link"
sleep 1
running || fail "the simulator ended with the run command's input"
exec 4>&-
within_5s ended || fail "the simulator did not end once the shell let go of it"
wait "$sim" || fail "the simulator ended with status $?"
[ ! -e "$work/port" ] || fail "the simulator left its link behind"

start_sim "$sim_program" "$work/port" < <(printf 'quit\n')
within_5s ended || fail "a command on the run command's input did not reach the simulator"
echo "the simulator ran past the end of its input and took the commands on it"
