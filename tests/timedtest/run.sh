#!/usr/bin/env bash
# A timed test with the real program under a real X server and a window manager, driven
# from outside as a child does: open the くくカード, click "3のだん", choose あがり from its
# menu by keyboard, type the nine answers against the stopwatch, and see the gold stamp on
# the card and the test in the record.
#
#   run.sh TOVIK SHOTS     run from the data folder (readings and sounds)
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"
# shellcheck source=tests/lib/cardplaces.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cardplaces.sh"

tovik=$1
shots=$2

skip_unless_installed timedtest Xvfb dbus-daemon xdotool openbox wmctrl import convert sqlite3
start_screen_test timedtest "$shots"

start_tovik "$tovik"
wait_for_menu "$main" || give_up "no menu panel within 30 s"

open_card_from_menu
sleep 0.7
# The card comes forward when it opens; its menus carry its name too.
front=$(xdotool getactivewindow)
[ "$(xdotool getwindowname "$front")" = くくカード ] && card=$front
shot "$card" card-before
# The 3のだん あがり stamp.
stamp_area=$(card_test_stamp 3 0)
check "no stamp yet for 3のだん あがり" \
    test "$(pixels_near card-before "$stamp_area" '#F5C428' 12%)" -lt 5

# The row's name opens its tests; Down and Return choose the first, あがり.
# shellcheck disable=SC2046 # "x y"
xdotool mousemove --window "$card" $(card_row_name 3) click 1
sleep 0.5
xdotool key Down Return
sleep 1.2
active=$(xdotool getactivewindow)
check "the test brings the main window forward" test "$active" = "$main"
shot "$main" test-start
check "the test runs in the challenge panel (pale yellow)" \
    test "$(pixels_near test-start 201x201+384+176 "#FFFF80" 2%)" -gt 1000
# The start is said for 3 s, then a question every answer: typed 1.2 s apart, well after the
# 0.3 s circle of the one before.
sleep 2.4
for b in 1 2 3 4 5 6 7 8 9; do
    xdotool type --delay 40 "$((3 * b))"
    xdotool key Return
    [ "$b" = 5 ] && shot "$main" test-running
    sleep 1.2
done
shot "$main" test-result
sleep 5.5
xdotool windowactivate --sync "$card"
sleep 0.7
shot "$card" card-after
check "the gold stamp is on the card beside 3のだん" \
    test "$(pixels_near card-after "$stamp_area" '#F5C428' 12%)" -gt 20

wmctrl -i -c "$card"
wmctrl -i -c "$main"
wait_for_tovik_end
check "the program ended" bash -c "! kill -0 $tovik_pid 2>/dev/null"
record=$XDG_DATA_HOME/Mivalo/tovik.sqlite
row=$(sqlite3 "$record" "SELECT tbl, kind, right_count, asked, finished, passed, gold FROM test" 2>&1 || true)
check "the test is recorded as passed with gold ($row)" test "$row" = "3|agari|9|9|1|1|1"
answers=$(sqlite3 "$record" "SELECT group_concat(b, ',') FROM (SELECT b FROM answer WHERE a = 3 AND correct = 1 ORDER BY id)" 2>&1 || true)
check "its nine answers are in the record too ($answers)" test "$answers" = "1,2,3,4,5,6,7,8,9"
seconds=$(sqlite3 "$record" "SELECT ms FROM test" 2>&1 || true)
say "the stopwatch read ${seconds} ms"

if [ $failures -gt 0 ]; then
    echo "timedtest: $failures check(s) failed; screenshots in $shots" >&2
    cat "$scratch/tovik.log" >&2
    exit 1
fi
echo "timedtest: all checks passed"
