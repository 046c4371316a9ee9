#!/usr/bin/env bash
# One run of the program on run.sh's X server: records the pipe sink from before the
# opening until after its end, pressing Shift a second in when asked to.
#   session.sh full|cut <raw recording> <tovik executable> <scratch folder> <sink FIFO>
set -euo pipefail

mode=$1
raw=$2
tovik=$3
scratch=$4
fifo=$5
rec_pid=""
app_pid=""
trap 'for p in $app_pid $rec_pid; do kill "$p" 2>/dev/null || true; done' EXIT

timeout 40 cat "$fifo" >"$raw" &
rec_pid=$!

cd "$scratch/work"
timeout 40 "$tovik" >"$scratch/tovik-$mode.log" 2>&1 &
app_pid=$!
for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^Mivalo Opening Demo' >/dev/null 2>&1 && break
    sleep 0.05
done
xdotool search --onlyvisible --name '^Mivalo Opening Demo' >/dev/null \
    || { echo "realsound: the opening never showed" >&2; exit 1; }
if [ "$mode" = cut ]; then
    sleep 1
    # The opening has the keyboard; a modifier pressed by itself is enough.
    focused=$(xdotool getwindowfocus getwindowname 2>/dev/null || true)
    case "$focused" in
    "Mivalo Opening Demo"*) ;;
    *) echo "realsound: the keyboard is with '$focused', not the opening" >&2; exit 1 ;;
    esac
    xdotool key shift
fi
# The opening lasts about six seconds, the jingle five.
sleep 7
kill -0 "$app_pid" 2>/dev/null || { echo "realsound: the program ended early" >&2; exit 1; }
