#!/usr/bin/env bash
# One run of the program on run.sh's X server: records the pipe sink from before the
# opening until after its end, pressing Shift a second in when asked to. From a terminal,
# the program is started the way a parent does it: a window of another program has the
# keyboard, and Return has just been typed into it.
#   session.sh full|cut <raw recording> <tovik executable> <scratch folder> <sink FIFO>
#              [from-terminal]
set -euo pipefail

mode=$1
raw=$2
tovik=$3
scratch=$4
fifo=$5
from=${6:-}
rec_pid=""
app_pid=""
terminal_pid=""
trap 'for p in $app_pid $rec_pid $terminal_pid; do kill "$p" 2>/dev/null || true; done' EXIT

if [ "$from" = from-terminal ]; then
    xmessage -name terminal -geometry 400x100+0+0 "$ ./tovik" 2>/dev/null &
    terminal_pid=$!
    terminal=$(timeout 10 xdotool search --sync --onlyvisible --class xmessage | head -1) \
        || { echo "realsound: the terminal never showed" >&2; exit 1; }
    xdotool mousemove --window "$terminal" 30 20 click 1
    sleep 0.3
    [ "$(xdotool getwindowfocus)" = "$terminal" ] \
        || { echo "realsound: the terminal did not get the keyboard" >&2; exit 1; }
    xdotool key Return
fi

timeout 40 cat "$fifo" >"$raw" &
rec_pid=$!

# The jingle alone: the greeting's voice would follow it within the recording.
mkdir -p "$XDG_CONFIG_HOME"
printf '[Tovik]\nVoice=" 0"\n' >"$XDG_CONFIG_HOME/Mivalo.ini"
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
