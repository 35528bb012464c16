# shellcheck shell=bash disable=SC2034
# Sourced by run.sh: the simulated controller, fed through a pipe this shell holds open.
#   start_sim SIM LINK   starts SIM --link LINK; sets sim to its process id and sim_feeder
#                        to that of what passes this shell's input on (empty if none)
#
# The simulator takes commands on its standard input and ends at its end. Fed from this
# shell's pipe (descriptor 4), it runs until this shell ends or lets go of the pipe, whatever
# the shell's own input is: a terminal, /dev/null from a launcher, nohup or a service, or
# nothing at all. What arrives on that input is passed on to it.
start_sim() {
    exec 4> >(exec "$1" --link "$2" >/dev/null)
    sim=$!
    sim_feeder=
    # A background command's input is /dev/null unless given explicitly: hence descriptor 3.
    if { exec 3<&0; } 2>/dev/null; then
        cat <&3 >&4 &
        sim_feeder=$!
    fi
}
