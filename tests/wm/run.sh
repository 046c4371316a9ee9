#!/usr/bin/env bash
# The real program under openbox, in what only a window manager brings about: the close
# button pressed twice during the goodbye, the window placed by its frame, and the end of
# the session (SIGTERM) at the menu and during a presentation. Each case has an X server,
# a window manager and a user of its own, so the three run side by side.
#
#   run.sh TOVIK READSTRIP DATA_DIR
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"

tovik=$(realpath "$1")
readstrip=$(realpath "$2")
data=$3
title='^ぷ～ぷ～の くくれんしゅう$'

skip_unless_installed wm Xvfb dbus-daemon xdotool openbox wmctrl xwininfo xprop import inotifywait bc

make_scratch

now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc -l; }
sleep_until() { # moment, seconds
    local left
    left=$(echo "$1 + $2 - $(now)" | bc -l)
    if [ "$(echo "$left > 0" | bc -l)" = 1 ]; then sleep "$left"; fi
}
within() { [ "$(echo "$1 >= $2 && $1 <= $3" | bc -l)" = 1 ]; } # value lo hi

# Per case: its messages, and the number of checks that failed.
say() { echo "wm $case: $*"; }

# A window that has gone can keep import waiting.
shot() { timeout 2 import -window "$wid" "$folder/$1.png" 2>/dev/null; }
colour_at() { "$readstrip" colour "$folder/$1.png" "$2" "$3"; }
# Positions are in the window's client area, in pixels (the layout's twips / 15).
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
# The menu panel (teal) stands where a presentation leaves the green background.
menu_shown() { shot menu && [ "$(colour_at menu 388 300)" = 008080 ]; }
# The speech bubble's white outline, at the middle of its top edge.
bubble_shown() { shot "$1" && [ "$(colour_at "$1" 256 232)" = ffffff ]; }
viewable() { timeout 2 xwininfo -id "$wid" 2>/dev/null | grep -q 'Map State: IsViewable'; }

start_program() {
    (cd "$data" && exec "$tovik") >"$folder/tovik.log" 2>&1 &
    pid=$!
    wid=$(visible_window 30 --name "$title") || {
        say "FAIL no main window within 30 s"
        exit 1
    }
    for _ in $(seq 60); do
        menu_shown && return 0
        sleep 0.5
    done
    say "FAIL the menu panel never showed"
    exit 1
}

# Running, and not a zombie left for the busy shell to reap.
running() {
    local state
    state=$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}
# Notes from now on when the program ends, apart from whatever the case checks meanwhile.
watch_end() {
    (
        while running; do sleep 0.02; done
        now >"$folder/ended"
    ) &
}
# Waits up to 5 s for the end: took is the seconds from the moment given to the end (empty
# when it did not come), status the exit status.
wait_for_end() { # moment
    local ended
    took=
    status=none
    for _ in $(seq 100); do
        [ -s "$folder/ended" ] && break
        sleep 0.05
    done
    [ -s "$folder/ended" ] || return 0
    ended=$(cat "$folder/ended")
    took=$(echo "$ended - $1" | bc -l)
    wait "$pid" && status=0 || status=$?
}

ini() { echo "$XDG_CONFIG_HOME/Mivalo.ini"; }
in_tovik() { sed -n '/^\[Tovik\]/,/^\[/p' "$(ini)" | grep -qxF "$1"; }
check_stored() { # speed level
    say "settings file: $(tr '\n' ' ' <"$(ini)" 2>/dev/null || echo none)"
    check "the speed is stored as \"$1\"" in_tovik "AnkiSpeed=\"$1\""
    check "the level is stored as \"$2\"" in_tovik "AnkiLevel=\"$2\""
}
check_ended() { # moment, earliest, latest
    wait_for_end "$1"
    say "the program ended ${took:-no} s after the request (status $status)"
    check "the program ends after its goodbye, within $3 s" within "${took:-99}" "$2" "$3"
    check "the program ends normally" test "$status" = 0
}

# A window placed by the frame openbox gives it: the frame's left and top are what the
# layout's rule gives for the frame's size (twips, halved with truncation).
check_centred() {
    local x y w h left right top bottom screen_w screen_h
    read -r x y w h <<<"$(xwininfo -id "$wid" |
        awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
             /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')"
    read -r left right top bottom <<<"$(xprop -id "$wid" _NET_FRAME_EXTENTS | tr -dc '0-9 ,' | tr ',' ' ')"
    read -r screen_w screen_h <<<"$(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')"
    local fw=$((w + left + right)) fh=$((h + top + bottom))
    local want_x=$(((((screen_w - fw) * 15 / 2) + 7) / 15)) want_y=$(((((screen_h - fh) * 15 / 2) + 7) / 15))
    say "frame ${fw}x${fh} at $((x - left)),$((y - top)); centred by its frame: $want_x,$want_y"
    check "the window is centred by its frame" test "$((x - left)),$((y - top))" = "$want_x,$want_y"
}

# The close button pressed twice during "またね。": the window stays up with the goodbye
# until the program ends, 1.5 s after the first press, and the settings are stored once.
case_close_twice() {
    start_program
    check_centred
    inotifywait -m -e create,moved_to --format '%e %f' "$XDG_CONFIG_HOME" \
        >"$folder/stores" 2>"$folder/inotify.log" &
    for _ in $(seq 50); do
        grep -q 'Watches established' "$folder/inotify.log" && break
        sleep 0.1
    done
    local closed
    watch_end
    closed=$(now)
    wmctrl -i -c "$wid"
    sleep 0.2
    wmctrl -i -c "$wid"
    # The goodbye lasts 1.5 s, longer only on a busy machine; a look that could not be
    # taken well inside it proves nothing either way.
    local at
    for at in 0.5 1.0; do
        sleep_until "$closed" "$at"
        if within "$(elapsed "$closed")" 0 "$(echo "$at + 0.2" | bc -l)"; then
            check "the window is up $at s after the first close" viewable
            check "the goodbye shows $at s after the first close" bubble_shown "farewell$at"
        else
            say "note: too busy to look at $at s"
        fi
    done
    check_ended "$closed" 1.4 3
    sleep 0.2
    local stores
    stores=$(grep -cx -e 'CREATE Mivalo.ini' -e 'MOVED_TO Mivalo.ini' "$folder/stores" || true)
    check "the settings are stored once ($stores)" test "$stores" = 1
    check_stored " 6" " 9"
}

# The end of the session while the menu waits.
case_term_menu() {
    printf '[Tovik]\nAnkiSpeed=4\nAnkiLevel=6\n' >"$(ini)"
    start_program
    local asked
    watch_end
    asked=$(now)
    kill -TERM "$pid"
    check_ended "$asked" 1.4 3
    check_stored " 4" " 6"
}

# The end of the session while a table is presented.
case_term_table() {
    printf '[Tovik]\nAnkiSpeed=8\nAnkiLevel=3\n' >"$(ini)"
    start_program
    click 420 228 # 1のだん
    # Its announcement takes 4 s; then the rows stand still 4 s each.
    sleep 5
    shot table
    check "a table is being presented, the menu panel hidden" \
        test "$(colour_at table 388 300)" = 004000
    local asked
    watch_end
    asked=$(now)
    kill -TERM "$pid"
    check_ended "$asked" 1.4 3
    check_stored " 8" " 3"
}

run_case() { # name
    start_case wm "$1" 120
    "case_${case//-/_}"
    [ "$failures" -eq 0 ] || {
        say "the program said:"
        cat "$folder/tovik.log"
        exit 1
    }
}

cases=(close-twice term-menu term-table)
in_parallel "$scratch" run_case "${cases[@]}"
if [ "$failed" -ne 0 ]; then
    echo "wm: FAILED" >&2
    exit 1
fi
echo "wm: all cases passed"
