#!/usr/bin/env bash
# The whole program under a real X server with a window manager, driven by mouse and
# keyboard as a child would: choose レベル1, present the 1-table, answer one question
# right and one wrong, finish the challenge, choose ゆっくり and close the window; then
# check from outside that the program said goodbye, ended and kept the settings.
#
# Nothing is read from inside the program. The questions are read off screenshots of the
# lower strip: the 1-table's rows end in the digits 1 to 9, so watching the presentation
# teaches the test what each digit looks like in the program's own font.
#
#   run.sh TOVIK READSTRIP SHOTS     run from the data folder (readings and sounds)
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"

tovik=$1
readstrip=$2
shots=$3

if [ -z "${TOVIK_E2E_DISPLAY:-}" ]; then
    skip_unless_installed e2e xvfb-run xauth dbus-daemon xdotool openbox wmctrl import bc
    # No DISPLAY in CI: a virtual X server of our own, whatever the environment has.
    export TOVIK_E2E_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

scratch=$(mktemp -d)
tovik_pid=
wm_pid=
bus_pid=
# A program that hangs is killed; the test never waits on it for long.
stop() { # pid
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
}
cleanup() {
    if [ -n "$tovik_pid" ]; then stop "$tovik_pid"; fi
    if [ -n "$wm_pid" ]; then stop "$wm_pid"; fi
    if [ -n "$bus_pid" ]; then stop "$bus_pid"; fi
    for log in tovik openbox; do
        if [ -f "$scratch/$log.log" ]; then cp "$scratch/$log.log" "$shots/$log.log"; fi
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

fresh_user "$scratch"
start_session_bus e2e "$scratch"
mkdir -p "$shots"
rm -f "$shots"/*.png
digits=$scratch/digits

failures=0
give_up() {
    echo "e2e: FAIL $1; the program said:" >&2
    cat "$scratch/tovik.log" >&2 2>/dev/null || true
    exit 1
}
say() { echo "e2e: $*"; }

now() { date +%s.%N; }
# Sleeps until the given number of seconds after a moment taken with now.
sleep_until() { # moment, seconds
    local left
    left=$(echo "$1 + $2 - $(now)" | bc -l)
    if [ "$(echo "$left > 0" | bc -l)" = 1 ]; then sleep "$left"; fi
}
elapsed() { echo "$(now) - $1" | bc -l; }

shot() { import -window "$wid" "$shots/$1.png"; }
# Positions are in the window's client area, in pixels (the layout's twips / 15).
click() { xdotool mousemove --window "$wid" "$1" "$2" click "${3:-1}"; }
colour_at() { "$readstrip" colour "$shots/$1.png" "$2" "$3"; }

# The window manager first, for the close request at the end.
start_window_manager e2e "$scratch"

"$tovik" >"$scratch/tovik.log" 2>&1 &
tovik_pid=$!

# The opening first, then the main window.
wid=$(visible_window 30 --name '^ぷ～ぷ～の くくれんしゅう$') ||
    give_up "no main window within 30 s"
echo "e2e: main window $wid"

# The menu panel (teal) appears once the greeting is over.
menu_up() { shot waiting && [ "$(colour_at waiting 388 300)" = 008080 ]; }
for _ in $(seq 60); do menu_up && break; sleep 0.5; done
check "the menu panel is shown after the greeting" menu_up

# レベル1 from the right-click menu on the green background: the first submenu, its first item.
click 250 190 3
sleep 0.5
xdotool key Down Right
sleep 0.3
# The menu is a window of its own, above the main window: the screen shows both.
import -window root "$shots/settings-menu.png"
xdotool key Return
sleep 0.3

# 1のだん; each row stands still for 3 s after the 4 s announcement, then scrolls for 0.45 s.
click 420 228
started=$(now)
for m in 1 2 3 4 5 6 7 8 9; do
    sleep_until "$started" "$(echo "4 + 3.45 * ($m - 1) + 1.5" | bc -l)"
    shot "row$m"
    check "row $m of the 1-table shows the digit $m to learn" \
        "$readstrip" learn "$digits" "$m" "$shots/row$m.png"
done
cp "$shots/row3.png" "$shots/presentation.png"
# The multiplier of each row stands elsewhere than the digit learnt from its end.
for m in 1 2 3 4 5 6 7 8 9; do
    check "the learnt digits read row $m as 1 × $m" \
        test "$("$readstrip" question "$digits" "$shots/row$m.png" 2>/dev/null)" = "1 $m"
done
sleep_until "$started" 37

# もんだいにチャレンジ！
click 480 348
sleep 0.7
shot question
question=$("$readstrip" question "$digits" "$shots/question.png") || give_up "cannot read the question"
read -r a b <<<"$question"
echo "e2e: first question $a × $b"
check "レベル1 asks the tables 1 to 3 only" test "$a" -ge 1 -a "$a" -le 3 -a "$b" -ge 1 -a "$b" -le 9

# A child thinking for a while: the waiting program sleeps instead of spinning.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$tovik_pid/stat"; }
before=$(cpu_ticks)
sleep 3
spent=$(($(cpu_ticks) - before))
echo "e2e: $spent clock ticks of CPU in 3 s of waiting for an answer"
check "waiting for an answer takes almost no CPU" test "$spent" -lt $(($(getconf CLK_TCK) * 3 / 10))

# The right product: the red circle flashes for 2 s (its rhythm is the in-process tests').
# Reading a digit wrong would show up here as a correction without the circle.
xdotool type "$((a * b))"
xdotool key Return
answered=$(now)
expected_record="$a|$b|$((a * b))|1"
lit=0
for i in 1 2 3 4 5 6; do
    sleep_until "$answered" "$(echo "0.3 * $i - 0.15" | bc -l)"
    shot "celebrating$i"
    if [ "$("$readstrip" red "$shots/celebrating$i.png")" -gt 100 ]; then
        lit=$((lit + 1))
        [ -f "$shots/celebration.png" ] || cp "$shots/celebrating$i.png" "$shots/celebration.png"
    fi
done
check "a right answer flashes the red circle" test "$lit" -ge 1

# The next question, answered wrong on purpose: a correction for 2.5 s, no circle.
sleep_until "$answered" 2.4
shot question2
question=$("$readstrip" question "$digits" "$shots/question2.png") ||
    give_up "cannot read the second question"
read -r a b <<<"$question"
echo "e2e: second question $a × $b"
xdotool type "$((a * b + 1))"
xdotool key Return
answered=$(now)
expected_record+=" $a|$b|$((a * b + 1))|0"
red=0
for i in 1 2 3 4; do
    sleep_until "$answered" "$(echo "0.5 * $i - 0.2" | bc -l)"
    shot "correcting$i"
    red=$((red + $("$readstrip" red "$shots/correcting$i.png")))
done
cp "$shots/correcting1.png" "$shots/correction.png"
check "a wrong answer flashes nothing" test "$red" -lt 20

# もんだいを おわる once the next question waits.
sleep_until "$answered" 3
click 484 356
sleep 2
shot after-challenge
check "the menu panel is back after the challenge" test "$(colour_at after-challenge 388 300)" = 008080

# ゆっくり: the second submenu, its third item.
click 250 190 3
sleep 0.5
xdotool key Down Down Right Down Down Return
sleep 0.3

# Close the window as its close button does: the window manager asks the program.
closed=$(now)
wmctrl -i -c "$wid"
sleep 0.7
shot farewell
status=
for _ in $(seq 100); do
    if ! kill -0 "$tovik_pid" 2>/dev/null; then
        wait "$tovik_pid" && status=0 || status=$?
        tovik_pid=
        break
    fi
    sleep 0.05
done
took=$(elapsed "$closed")
if [ -z "$status" ]; then
    import -window root "$shots/not-ended.png"
    wmctrl -m >/dev/null 2>&1 || echo "e2e: the window manager has gone" >&2
fi
echo "e2e: the program ended $took s after the close request (status ${status:-none})"
check "the program ends after its goodbye, within 3 s" \
    test "$(echo "$took >= 1.4 && $took <= 3" | bc -l)" = 1
check "the program ends normally" test "${status:-none}" = 0

ini=$XDG_CONFIG_HOME/Mivalo.ini
if [ -f "$ini" ]; then
    echo "e2e: $(tr '\n' ' ' <"$ini")"
else
    echo "e2e: no $ini"
fi
in_tovik() { [ -f "$ini" ] && sed -n '/^\[Tovik\]/,/^\[/p' "$ini" | grep -qxF "$1"; }
check 'the speed is stored as " 8"' in_tovik 'AnkiSpeed=" 8"'
check 'the level is stored as " 3"' in_tovik 'AnkiLevel=" 3"'

# The two answers, and not the finish button, are in the record.
record=$HOME/.local/share/Mivalo/tovik.sqlite
if command -v sqlite3 >/dev/null; then
    recorded=$(sqlite3 "$record" 'SELECT a, b, typed, correct FROM answer ORDER BY id' 2>&1 | tr '\n' ' ' || true)
    echo "e2e: recorded $recorded"
    check "the record holds both answers" test "${recorded% }" = "$expected_record"
else
    echo "e2e: sqlite3 is not installed; the record is not read"
fi

if [ "$failures" -ne 0 ]; then
    echo "e2e: $failures checks failed; the program said:" >&2
    cat "$scratch/tovik.log" >&2
    exit 1
fi
echo "e2e: screenshots in $shots"
