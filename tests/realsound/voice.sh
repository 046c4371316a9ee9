#!/usr/bin/env bash
# The voice through run.sh's sound server: "1のだん" at はやい, recorded with the wall time
# of every sample. Each of the first rows must be heard within 150 ms of coming to rest;
# "よみあげない" is chosen while row 4 is read, and from then on nothing may be heard.
#   voice.sh <tovik executable> <voiceonsets executable> <scratch folder> <sink FIFO>
set -euo pipefail

tovik=$1
onsets=$2
scratch=$3
fifo=$4
raw="$scratch/voice.raw"
rec_pid=""
app_pid=""
trap 'for p in $app_pid $rec_pid; do kill "$p" 2>/dev/null || true; done' EXIT

now_ns() { date +%s%N; }


title='ぷ～ぷ～の くくれんしゅう'
# The jingle runs' programs end with their goodbye; their windows must not be taken for ours.
for _ in $(seq 100); do
    xdotool search --name "^$title" >/dev/null 2>&1 || break
    sleep 0.05
done
# Their farewell stores their settings; ours come after. Rows stand 2 s at はやい, and the
# voice is on as at the first start.
sleep 0.5
mkdir -p "$XDG_CONFIG_HOME"
printf '[Tovik]\nAnkiSpeed=" 4"\nAnkiLevel=" 9"\n' >"$XDG_CONFIG_HOME/Mivalo.ini"

"$onsets" record "$fifo" "$raw" 34 >"$scratch/voice.start" &
rec_pid=$!
cd "$scratch/work"
timeout 60 "$tovik" >"$scratch/tovik-voice.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "^$title" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || { echo "realsound: the main window never showed" >&2; exit 1; }
# The greeting lasts four seconds; the menu panel is up after it.
sleep 4.6
# Frame1 at (384, 176); 1のだん at (+8, +40), 57 x 25.
xdotool mousemove --window "$window" 420 228
clicked=$(now_ns)
xdotool click 1
# The announcement stands 4 s, then each row 2 s and its scroll 0.45 s.
rests=()
for m in 1 2 3 4; do
    rests+=($((clicked + (4000 + (m - 1) * 2450) * 1000000)))
done
# Row 4 is read from 11.35 s on: the right-click menu's third submenu, its second item.
sleep 11.7
xdotool mousemove --window "$window" 200 170 click 3
sleep 0.3
xdotool key Down Down Down Right Down
chosen=$(now_ns)
xdotool key Return
wait "$rec_pid" || true
rec_pid=""
kill -0 "$app_pid" 2>/dev/null || { echo "realsound: the program ended early" >&2; exit 1; }
echo "voice run:"
# What the sound server had already taken before the choice may still come out of the
# sink's own buffer: 100 ms are allowed for it.
"$onsets" judge "$raw" "$(cat "$scratch/voice.start")" "${rests[@]}" --silent-from $((chosen + 100000000))
