#!/usr/bin/env bash
# Sister and brother with the real program under a real X server and a window manager:
# each chooses themself from "だれが やる？" and answers the challenge in turn; each one's
# card shows exactly the facts that child answered and is titled with the name, and a
# restart keeps the child who answered last.
#
#   run.sh TOVIK SHOTS     run from the data folder (readings and sounds)
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"
# shellcheck source=tests/lib/cardplaces.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cardplaces.sh"

tovik=$1
shots=$2
title='^ぷ～ぷ～の くくれんしゅう$'

skip_unless_installed children Xvfb dbus-daemon xdotool openbox wmctrl import convert sqlite3
start_screen_test children "$shots"
db=$XDG_DATA_HOME/Mivalo/tovik.sqlite

start() { # log name; sets tovik_pid and main
    "$tovik" >"$scratch/tovik-$1.log" 2>&1 &
    tovik_pid=$!
    main=$(window_of "$tovik_pid" "$title")
    [ -n "$main" ] || give_up "no main window"
    # The greeting lasts 4 s; the menu panel is up after it.
    sleep 5
}
finish() { # closes the main window: the goodbye stores the settings and the program ends
    wmctrl -i -c "$main"
    wait_for_tovik_end
    wait "$tovik_pid" || give_up "the program ended with status $?"
}
menu() { # keys after the right-click menu opens on the green background
    xdotool windowactivate --sync "$main"
    xdotool mousemove --window "$main" 300 175 click 3
    sleep 0.5
    xdotool key "$@"
    sleep 0.5
}
# だれが やる？ comes just above きょうの くく and くくカード, the last items: Up Up Up from none chosen.
choose_child() { # position in the submenu, from 1
    local keys=(Up Up Up Right) i
    for ((i = 1; i < $1; i++)); do keys+=(Down); done
    menu "${keys[@]}" Return
}
answer_wrong() { # questions: no product is 100
    xdotool windowactivate --sync "$main"
    xdotool mousemove --window "$main" 480 348 click 1
    sleep 1
    local i
    for ((i = 0; i < $1; i++)); do
        xdotool type --delay 50 100
        xdotool key Return
        # The correction lasts 2.5 s.
        sleep 3
    done
    # The finish button, then the goodbye of 1.5 s.
    xdotool mousemove --window "$main" 484 356 click 1
    sleep 2
}
open_card() { # expected title; sets card
    menu Up Return
    card=$(visible_window 10 --name "^$1\$") ||
        give_up "no card titled $1 within 10 s"
    sleep 0.5
}
close_card() {
    wmctrl -i -c "$card"
    sleep 0.5
}

# The facts whose cells are not まだ (dark green) on a screenshot of the card, as "a×b",
# each looked at where its cell shows its fill.
answered_on_card() { # shot
    local a b x y want=''
    for a in 1 2 3 4 5 6 7 8 9; do
        for b in 1 2 3 4 5 6 7 8 9; do
            read -r x y < <(card_cell_fill "$a" "$b")
            want+="$x,$y=$a×$b "
        done
    done
    convert "$shots/$1.png" txt:- | awk -v places="$want" '
        BEGIN { n = split(places, p, " ")
                for (i = 1; i <= n; i++) { split(p[i], kv, "="); want[kv[1]] = kv[2] } }
        /^[0-9]/ { split($1, p, "[,:]"); key = p[1] "," p[2]
                   if (key in want) { split($2, c, "[(),]"); if (c[2] > 200) print want[key] } }' |
        sort
}
answered_in_record() { # child id
    sqlite3 "$db" "SELECT DISTINCT a || '×' || b FROM answer WHERE child = $1" | sort
}

# A family from before: one run makes the record, the parent names the first child and
# adds the second (as the card's row does; the unit tests drive that row).
start first
finish
sqlite3 "$db" "UPDATE child SET name = 'ゆい' WHERE id = 1; INSERT INTO child (name) VALUES ('けん')"

start turns
choose_child 1
answer_wrong 3
choose_child 2
answer_wrong 2
open_card 'けんの くくカード'
import -window "$card" "$shots/card-ken.png"
close_card
choose_child 1
open_card 'ゆいの くくカード'
import -window "$card" "$shots/card-yui.png"
close_card
choose_child 2
finish

yui=$(answered_in_record 1)
ken=$(answered_in_record 2)
say "ゆい answered $(echo "$yui" | tr '\n' ' '); けん $(echo "$ken" | tr '\n' ' ')"
check "ゆい's three answers are hers" test "$(sqlite3 "$db" 'SELECT count(*) FROM answer WHERE child = 1')" = 3
check "けん's two answers are his" test "$(sqlite3 "$db" 'SELECT count(*) FROM answer WHERE child = 2')" = 2
check "ゆい's card shows her facts alone" test "$(answered_on_card card-yui)" = "$yui"
check "けん's card shows his facts alone" test "$(answered_on_card card-ken)" = "$ken"
check "the last child is stored with the settings" \
    grep -q '^Child=" 2"$' "$XDG_CONFIG_HOME/Mivalo.ini"

# The next start answers as けん: his card, his name.
start restart
open_card 'けんの くくカード'
import -window "$card" "$shots/card-after-restart.png"
check "after a restart the card is けん's again" test "$(answered_on_card card-after-restart)" = "$ken"
close_card
finish

if [ $failures -gt 0 ]; then
    echo "children: $failures check(s) failed; screenshots in $shots" >&2
    cat "$scratch"/tovik*.log >&2
    exit 1
fi
echo "children: all checks passed"
