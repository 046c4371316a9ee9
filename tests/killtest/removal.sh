#!/usr/bin/env bash
# Kills the real program with SIGKILL while a parent removes a child from the card, in the
# middle of the removal's own writes (held back with strace, the kill after a random number
# of them), and checks that the record holds either all of that child or nothing of it,
# the other child's answers untouched and PRAGMA integrity_check passing. A last run
# removes the child without a kill and must leave nothing of it.
#
#   removal.sh TOVIK DATA_DIR [RUNS]    RUNS defaults to 4; TOVIK_KILL_SEED repeats a run
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"
# shellcheck source=tests/lib/cardplaces.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cardplaces.sh"

tovik=$1
data=$2
runs=${3:-4}
title='^ぷ～ぷ～の くくれんしゅう$'
# Hers stay; his go.
hers=400
his=1500

skip_unless_installed killtest-removal Xvfb dbus-daemon xdotool openbox wmctrl sqlite3 strace

seed=${TOVIK_KILL_SEED:-$(( $(date +%s) % 100000 ))}
RANDOM=$seed
echo "killtest-removal: seed $seed (TOVIK_KILL_SEED=$seed repeats it), $runs runs"
make_scratch
start_x_server killtest-removal "$scratch"
start_session_bus killtest-removal "$scratch"
start_window_manager killtest-removal "$scratch"
fresh_user "$scratch"
export XDG_DATA_HOME=$scratch/data
db=$XDG_DATA_HOME/Mivalo/tovik.sqlite

fail() {
    echo "killtest-removal: FAIL $1" >&2
    import -window root "$scratch/../killtest-removal-failed.png" 2>/dev/null || true
    cat "$scratch"/run*.log >&2 2>/dev/null || true
    exit 1
}
count() { sqlite3 "$db" "$1" 2>&1; }

# The program makes the record; then ゆい with her answers and けん with his, he chosen.
start() { # log; sets launcher, pid and main
    local traced=$2
    (cd "$data" && exec "$tovik") >"$scratch/$1.log" 2>&1 &
    launcher=$!
    pid=$launcher
    main=$(window_of "$pid" "$title")
    [ -n "$main" ] || fail "no main window ($1)"
    [ "$traced" = yes ] && trace_record_thread
    return 0
}
# Each write and sync of the record's thread waits 30 ms first, so that the removal's
# transaction takes a while and the kill lands inside it.
trace_record_thread() {
    local status=0
    : >"$scratch/trace"
    delay_record_writes "$pid" 30000 "$scratch/trace" "$scratch/strace.log" || status=$?
    [ "$status" != 2 ] || fail "no thread named tovik-record in the program"
    [ "$status" = 0 ] || fail "strace did not attach to the record's thread: $(cat "$scratch/strace.log")"
}
# Made once; every run starts from a copy.
make_record() {
    start make no
    wmctrl -i -c "$main"
    wait "$launcher" || fail "the first start ended with status $?"
    sqlite3 "$db" "
        UPDATE child SET name = 'ゆい' WHERE id = 1;
        INSERT INTO child (id, name) VALUES (2, 'けん');
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $his + $hers)
        INSERT INTO answer (answered_at, a, b, typed, value, correct, ms, child)
            SELECT strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || i || ' minutes'), i % 9 + 1,
                   i / 9 % 9 + 1, '1', 1, i % 3 = 0, 1000 + i, CASE WHEN i <= $his THEN 2 ELSE 1 END
            FROM n;" >/dev/null
    printf '[Tovik]\nChild=" 2"\n' >"$XDG_CONFIG_HOME/Mivalo.ini"
    mkdir -p "$scratch/pristine"
    cp -a "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$scratch/pristine/"
}
seed_record() {
    rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    cp -a "$scratch/pristine/data" "$scratch/pristine/config" "$scratch/"
}

# The card from the menu's last item, its page おうちのかたへ opened by the button held down
# for 3 s, then the children's row's 記録を消す and the confirmation's 長押しで消す
# held down for 3 s: the row stands at y 218 of that page, the buttons at x 539 and 98.
hold_down() { # x y
    xdotool mousemove --window "$card" "$1" "$2" mousedown 1
    sleep 3.6
    xdotool mouseup 1
}
open_parents_page() {
    # shellcheck disable=SC2046 # "x y"
    hold_down $(card_parents)
    sleep 0.5
}
hold_to_remove() {
    hold_down 98 218
}

remove_from_card() { # traced(yes|no)
    sleep 5
    # Traced, the program may take a while to open its menu: the keys wait for it.
    card=
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$main"
        xdotool mousemove --window "$main" 300 175 click 3
        sleep 1.5
        xdotool key Up Return
        card=$(visible_window 5 --name '^けんの くくカード$') && break
        xdotool key Escape
    done
    [ -n "$card" ] || fail "no card for けん"
    sleep 1
    if [ "$1" != yes ]; then
        open_parents_page
        xdotool mousemove --window "$card" 539 218 click 1
        sleep 1
        hold_to_remove
        return 0
    fi
    # A click that lands while a loaded machine still lays the card out is lost: the two
    # are given again until the removal writes (at 539 the confirmation has its やめる, so
    # after a click that did land and a hold that did not, the next try starts over; a hold
    # at おうちのかたへ's place on the parent's page that is already open lands on nothing).
    before=$(wc -l <"$scratch/trace")
    local attempt
    for attempt in 1 2 3 4; do
        open_parents_page
        xdotool mousemove --window "$card" 539 218 click 1
        sleep 1
        hold_to_remove
        for _ in $(seq 200); do
            [ "$(wc -l <"$scratch/trace")" -gt "$before" ] && return 0
            sleep 0.02
        done
        echo "killtest-removal: the removal did not start on click $attempt" >&2
    done
}

check_record() { # run; prints what the kill left
    local integrity his_now hers_now child
    integrity=$(count 'PRAGMA integrity_check')
    his_now=$(count 'SELECT count(*) FROM answer WHERE child = 2')
    hers_now=$(count 'SELECT count(*) FROM answer WHERE child = 1')
    child=$(count 'SELECT count(*) FROM child WHERE id = 2')
    [ "$integrity" = ok ] || fail "run $1: the record is damaged: $integrity"
    [ "$hers_now" = "$hers" ] || fail "run $1: her answers went from $hers to $hers_now"
    if [ "$his_now" = "$his" ] && [ "$child" = 1 ]; then
        left=all
    elif [ "$his_now" = 0 ] && [ "$child" = 0 ]; then
        left=none
    else
        fail "run $1: part of けん is left: $his_now of his $his answers, child rows $child"
    fi
}

make_record
kept=0
removed=0
for run in $(seq "$runs"); do
    seed_record
    start "run$run" yes
    remove_from_card yes
    # The kill after some of the writes that follow the click (the removal makes about 130,
    # two for each page in the log), or at the latest after 12 s.
    writes=$(( RANDOM % 150 + 1 ))
    for _ in $(seq 600); do
        [ $(($(wc -l <"$scratch/trace") - before)) -ge "$writes" ] && break
        sleep 0.02
    done
    seen=$(($(wc -l <"$scratch/trace") - before))
    kill -9 "$pid" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
    [ "$seen" -gt 0 ] || fail "run $run: the removal never started"
    check_record "$run"
    echo "killtest-removal: run $run: killed after $seen writes of the removal: $left of けん left"
    if [ "$left" = all ]; then kept=$((kept + 1)); else removed=$((removed + 1)); fi
done

# Without a kill the removal goes through and the program ends quietly.
seed_record
start clean no
remove_from_card no
sleep 1
wmctrl -i -c "$main"
wait "$launcher" || fail "the clean run ended with status $?"
grep -q 'tovik:' "$scratch/clean.log" && fail "the clean run said something"
check_record clean
[ "$left" = none ] || fail "the clean run left けん's answers"
echo "killtest-removal: every kill left all of けん or none ($kept all, $removed none); a removal" \
    "without a kill removes him"
