#!/usr/bin/env bash
# Without a session bus, five starts at the same moment after the running copy was killed
# (SIGKILL, so its socket is left behind), as when a crashed program's icon is clicked
# again and again: exactly one of them runs, the other four hand over to it and end with
# status 0. The copy that won is killed the same way before the next round. The rounds
# run in a few sessions side by side (a user and runtime folder each, on one X server),
# which must not take each other's copy for their own either.
#
#   takeover.sh TOVIK DATA_DIR [ROUNDS] [SESSIONS]
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"

tovik=$(realpath "$1")
data=$2
rounds=${3:-100}
sessions=${4:-4}
starts=5

skip_unless_installed takeover Xvfb xdpyinfo strace

# A busy machine can stop a start for a while anywhere; here each one is held back 20 ms
# before every file it removes, where a start that found a killed copy's socket removes it.
# shellcheck disable=SC2054 # the commas are strace's own
launch=(strace -qq -o /dev/null -e trace=unlink,unlinkat -e inject=unlink,unlinkat:delay_enter=20000
    "$tovik")

make_scratch
start_x_server takeover "$scratch" timeout 600

# Running, and not a zombie left for the shell to reap.
running() {
    local state
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# A tracer killed lets its program go on: the program goes first.
end_starts() {
    local pid
    for pid in $(jobs -p); do
        # shellcheck disable=SC2046 # one pid a word
        kill -9 $(pgrep -P "$pid") "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}

# One session's share of the rounds; prints one line for each round that went wrong.
run_session() { # name
    local session=$1 folder=$scratch/$1 round winner="" bad=0 pids pid alive status n
    trap end_starts EXIT
    mkdir -p "$folder"
    fresh_user "$folder"
    # A bus address that leads nowhere: the toolkit starts none of its own either.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$folder/no-bus
    for ((round = 1; round <= rounds / sessions; round++)); do
        pids=()
        for ((n = 0; n < starts; n++)); do
            (cd "$data" && exec "${launch[@]}") >"$folder/start.$n.log" 2>&1 &
            pids+=("$!")
        done
        # The four that hand over end within a second; one waiting for an answer gives up
        # after five.
        for _ in $(seq 200); do
            alive=()
            for pid in "${pids[@]}"; do
                if running "$pid"; then alive+=("$pid"); fi
            done
            [ "${#alive[@]}" -gt 1 ] || break
            sleep 0.05
        done
        winner=''
        for n in "${!pids[@]}"; do
            pid=${pids[$n]}
            if running "$pid"; then
                winner="$winner $pid"
                continue
            fi
            status=0
            wait "$pid" || status=$?
            # Under a heavy load the X server now and then refuses one of the twenty
            # connections at once; such a start never reached the program's own code.
            if [ "$status" != 0 ] && grep -q "could not connect to display" "$folder/start.$n.log"; then
                echo "takeover $session round $round: a start could not reach the X server; not counted"
                continue
            fi
            if [ "$status" != 0 ]; then
                echo "takeover $session round $round: a start ended with status $status:"
                sed 's/^/    /' "$folder/start.$n.log"
                bad=1
            fi
        done
        # shellcheck disable=SC2086 # one pid a word
        set -- $winner
        if [ "$#" != 1 ]; then
            echo "takeover $session round $round: $# copies running"
            for n in $(seq 0 $((starts - 1))); do cat "$folder/start.$n.log"; done
            bad=1
        fi
        for pid in $winner; do
            kill -9 "$(program_pid "$pid" yes)" 2>/dev/null || true
        done
        # shellcheck disable=SC2086
        wait $winner 2>/dev/null || true
    done
    return "$bad"
}

started=$(date +%s)
names=()
for ((s = 1; s <= sessions; s++)); do names+=("session$s"); done
in_parallel "$scratch" run_session "${names[@]}"
echo "takeover: $((rounds / sessions * sessions)) rounds of $starts starts in $(($(date +%s) - started)) s"
if [ "$failed" -ne 0 ]; then
    echo "takeover: FAILED" >&2
    exit 1
fi
echo "takeover: one copy in every round"
