#!/usr/bin/env bash
# Kills the real program with SIGKILL at random moments while a child answers the
# challenge, and checks that the record survives every kill: after each one the database
# passes PRAGMA integrity_check and holds every answer given before the kill but at most
# the last one. Each chain of runs shares one user, so whatever a kill leaves behind (a
# write-ahead log, a half-made first file) meets the next start, and every chain ends with
# a run that must close normally and keep all of its answers, while a second copy started
# beside it from another session finds the record in use and leaves it alone.
#
# Kill moments: anywhere from the start (the file being made) to past the last answer;
# and, where strace is installed, inside the write itself, whose writes and syncs are then
# held back so that a kill lands in the middle of the transaction. Half of the runs take a
# timed test from the くくカード instead (1のだん あがり), killed at any moment of it or
# inside the write of one of its answers or of the test itself; a test is only ever in
# the record whole, and passed only when all nine were answered right. The first chain
# starts from a record as the tovik before the answers knew their tests left it (schema
# version 3), killed inside the schema steps that bring it up to date; the next start
# must bring it up whole, its tests linked to their answers.
#
#   record.sh TOVIK DATA_DIR [RUNS]    RUNS defaults to 9; TOVIK_KILL_SEED repeats a run
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"
# shellcheck source=tests/lib/cardplaces.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cardplaces.sh"

tovik=$1
data=$2
runs=${3:-9}
chains=3
answers=4
title='^ぷ～ぷ～の くくれんしゅう$'

skip_unless_installed killtest-record Xvfb dbus-daemon xdotool openbox wmctrl sqlite3 import convert

seed=${TOVIK_KILL_SEED:-$(( $(date +%s) % 100000 ))}
echo "killtest-record: seed $seed (TOVIK_KILL_SEED=$seed repeats it), $runs runs in $chains chains"
tracer=
scope=$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null || echo 0)
if ! command -v strace >/dev/null; then
    echo "killtest-record: strace is not installed; no kills inside the write itself" >&2
elif [ "$scope" != 0 ] && [ "$(id -u)" != 0 ]; then
    # The record's thread is traced once the program runs, which needs ptrace_scope 0.
    echo "killtest-record: ptrace_scope is $scope; no kills inside the write itself" >&2
else
    tracer=strace
fi

make_scratch

seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
between() { echo $(($1 + RANDOM % ($2 - $1 + 1))); } # lo hi, in ms

# What a copy of the files says, so that checking never changes what the next run meets.
query() { # database sql
    local copy=$scratch/check.$BASHPID
    rm -rf "$copy"
    mkdir -p "$copy"
    [ -f "$1" ] || { rm -rf "$copy"; echo "none"; return; }
    cp "$1" "$copy/db"
    [ -f "$1-wal" ] && cp "$1-wal" "$copy/db-wal"
    sqlite3 "$copy/db" "$2" 2>&1 || true
    rm -rf "$copy"
}
rows() { # database
    local n
    n=$(query "$1" 'SELECT count(*) FROM answer')
    case $n in ''|*[!0-9]*) echo 0 ;; *) echo "$n" ;; esac
}

# A second copy started beside the running one from another session (no bus and no
# runtime folder in common, so it cannot hand over to the running copy) finds the record
# in use, says so in one line and leaves the file alone; it is killed once it has said it.
second_copy() { # home run
    local log=$1/second$2.log second said=
    (
        export DBUS_SESSION_BUS_ADDRESS=unix:path=$1/no-bus XDG_RUNTIME_DIR=$1/runtime-other
        mkdir -p -m 700 "$XDG_RUNTIME_DIR"
        cd "$data" && exec "$tovik"
    ) >"$log" 2>&1 &
    second=$!
    # A loaded machine (the sanitizers' build beside it) may take seconds to start it.
    for _ in $(seq 300); do
        said=$(grep -sc '^tovik:' "$log" || true)
        [ -n "$said" ] && [ "$said" != 0 ] && break
        sleep 0.05
    done
    kill -9 "$second" 2>/dev/null || true
    wait "$second" 2>/dev/null || true
    if [ "$said" != 1 ] || ! grep -q '^tovik: .* is in use by another copy of tovik' "$log"; then
        echo "killtest-record: FAIL the second copy did not say, once, that the record is in use:" >&2
        cat "$log" >&2
        return 1
    fi
    local f strays=
    for f in "$HOME"/.local/share/Mivalo/*; do
        case ${f##*/} in tovik.sqlite | tovik.sqlite-wal) ;; *) strays+=" ${f##*/}" ;; esac
    done
    if [ -n "$strays" ]; then
        echo "killtest-record: FAIL the second copy left files beside the record:" >&2
        ls -la "$HOME/.local/share/Mivalo" >&2
        return 1
    fi
    echo "killtest-record: a second copy found the record in use and left it alone"
}

# The colour of the panel where the menu and the challenge show, in the window's client area.
menu_colour=008080
challenge_colour=FFFF80
panel_colour() { # window
    import -window "$1" -crop 1x1+388+300 -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -1
}
# Waits, while the program runs, until the panel has that colour; false when it ends first
# or the time is up.
panel_is() { # pid window colour seconds
    local deadline=$(($(now_ms) + $4 * 1000))
    while kill -0 "$1" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do
        [ "$(panel_colour "$2")" = "$3" ] && return 0
        sleep 0.1
    done
    return 1
}

# Each write and sync of the record's thread waits 0.1 s first: an answer's transaction
# goes to the log in about ten steps, and the kill lands between two of them.
trace_record_writes() { # pid log
    local status=0
    delay_record_writes "$1" 100000 /dev/null "$2" || status=$?
    case $status in
    0) return 0 ;;
    2) echo "killtest-record: FAIL no thread named tovik-record in the program" >&2 ;;
    *)
        echo "killtest-record: FAIL strace did not attach to the record's thread:" >&2
        cat "$2" >&2
        ;;
    esac
    return 1
}

# What a failed run leaves to look at: the program's own words, the record's folder and
# what the record holds.
show_failure() { # home run database
    echo "killtest-record: the program said:" >&2
    sed 's/^/    /' "$1/run$2.log" >&2
    if [ -s "$1/trace$2.log" ]; then
        echo "killtest-record: strace said:" >&2
        sed 's/^/    /' "$1/trace$2.log" >&2
    fi
    echo "killtest-record: the record's folder:" >&2
    ls -la "${3%/*}" 2>&1 | sed 's/^/    /' >&2
    echo "killtest-record: the record (version, children, answers, tests):" >&2
    # A long record only in part: its latest rows tell what the kill did.
    query "$3" 'PRAGMA user_version; SELECT * FROM child;
                SELECT * FROM (SELECT * FROM answer ORDER BY id DESC LIMIT 60) ORDER BY id;
                SELECT * FROM (SELECT * FROM test ORDER BY id DESC LIMIT 20) ORDER BY id' |
        sed 's/^/    /' >&2
}

# A record as the tovik before the answers knew their tests left it, in that tovik's own
# schema (version 3): 300 tests of 1のだん あがり, each with its nine answers right before its
# end and a challenge answer before those.
seed_version_3() { # database
    mkdir -p "${1%/*}"
    sqlite3 "$1" >/dev/null <<'SQL'
PRAGMA journal_mode = WAL;
CREATE TABLE answer (id INTEGER PRIMARY KEY, answered_at TEXT NOT NULL, a INTEGER NOT NULL,
    b INTEGER NOT NULL, typed TEXT NOT NULL, value INTEGER NOT NULL, correct INTEGER NOT NULL,
    ms INTEGER NOT NULL);
CREATE INDEX answer_by_fact ON answer (a, b, id, correct, ms);
CREATE INDEX answer_by_time ON answer (answered_at, correct);
PRAGMA user_version = 1;
CREATE TABLE child (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
INSERT INTO child (id, name) VALUES (1, '');
ALTER TABLE answer ADD COLUMN child INTEGER NOT NULL DEFAULT 1;
DROP INDEX answer_by_fact;
DROP INDEX answer_by_time;
CREATE INDEX answer_by_child_fact ON answer (child, a, b, id, correct, ms);
CREATE INDEX answer_by_child_time ON answer (child, answered_at, correct);
PRAGMA user_version = 2;
CREATE TABLE test (id INTEGER PRIMARY KEY, taken_at TEXT NOT NULL, tbl INTEGER NOT NULL,
    kind TEXT NOT NULL, ms INTEGER NOT NULL, right_count INTEGER NOT NULL,
    asked INTEGER NOT NULL, finished INTEGER NOT NULL, passed INTEGER NOT NULL,
    gold INTEGER NOT NULL, limit_ms INTEGER NOT NULL, child INTEGER NOT NULL DEFAULT 1);
CREATE INDEX test_by_child_kind ON test (child, tbl, kind, passed, ms, gold);
PRAGMA user_version = 3;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300),
    k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 9)
INSERT INTO answer (answered_at, a, b, typed, value, correct, ms)
    SELECT strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01',
                    (i * 60 + CASE WHEN j = 0 THEN 0 ELSE 10 + j END) || ' seconds'),
           CASE WHEN j = 0 THEN 3 ELSE 1 END, CASE WHEN j = 0 THEN 4 ELSE j END,
           CASE WHEN j = 0 THEN '1' ELSE CAST(j AS TEXT) END, CASE WHEN j = 0 THEN 1 ELSE j END,
           j > 0, 1000
    FROM n, k ORDER BY i, j;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO test (taken_at, tbl, kind, ms, right_count, asked, finished, passed, gold, limit_ms)
    SELECT strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01', (i * 60 + 21) || ' seconds'), 1,
           'agari', 9000, 9, 9, 1, 1, 0, 30000
    FROM n;
SQL
}
# The seeded rows as they were written, every column of theirs.
seeded_rows() { # database
    query "$1" "SELECT id, answered_at, a, b, typed, value, correct, ms, child FROM answer
                WHERE id <= 3000 ORDER BY id;
                SELECT * FROM test WHERE id <= 300 ORDER BY id; SELECT id, name FROM child" |
        md5sum
}

# The seeded record's first start, killed inside the schema step: each write and sync of the
# program waits 0.1 s (the step's take about a hundred), and the kill comes after a random
# number of them. Traced from the start, as the step comes at once; a thread strace loses
# never writes again, and the run is made again.
migrate_once() { # chain run
    local chain=$1 run=$2 home=$scratch/chain$1 attempt
    fresh_user "$home"
    local db=$HOME/.local/share/Mivalo/tovik.sqlite
    local launcher pid writes=0 within killed_at version check
    for attempt in 1 2 3; do
        rm -f "$db" "$db-wal" "$db-shm"
        seed_version_3 "$db"
        seeded_rows "$db" >"$home/seeded"
        local trace=$home/trace$run.log
        : >"$trace"
        if [ -z "$tracer" ]; then
            (cd "$data" && exec "$tovik") >"$home/run$run.log" 2>&1 &
            launcher=$!
            sleep "$(seconds "$(between 0 1500)")"
            kill -9 "$launcher" 2>/dev/null || true
            wait "$launcher" 2>/dev/null || true
            killed_at="at a random moment of the start (no strace)"
            break
        fi
        within=$(between 1 60)
        (
            cd "$data"
            exec strace -f -o "$trace" -e trace=pwrite64,fsync,fdatasync \
                -e inject=pwrite64,fsync,fdatasync:delay_enter=100000 "$tovik"
        ) >"$home/run$run.log" 2>&1 &
        launcher=$!
        pid=$(program_pid "$launcher" yes)
        for _ in $(seq 2000); do
            writes=$(grep -c 'pwrite64(' "$trace" || true)
            [ "$writes" -ge "$within" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.01
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$launcher" 2>/dev/null || true
        killed_at="after $writes of its writes"
        [ "$writes" -gt 0 ] && break
        echo "killtest-record: chain $chain run $run: nothing written before the kill, again" >&2
    done
    version=$(query "$db" 'PRAGMA user_version')
    check=$(query "$db" 'PRAGMA integrity_check')
    echo "killtest-record: chain $chain run $run migrate: killed $killed_at," \
        "schema version $version, integrity $check"
    if [ "$check" != ok ]; then
        echo "killtest-record: FAIL chain $chain run $run: the record is damaged: $check" >&2
        show_failure "$home" "$run" "$db"
        return 1
    fi
    # Killed in one of the steps or between them: never past the last.
    if [ -n "$tracer" ] && [ "$version" != 3 ] && [ "$version" != 4 ] && [ "$version" != 5 ]; then
        echo "killtest-record: FAIL chain $chain run $run: the kill came after the schema steps" \
            "(version $version)" >&2
        return 1
    fi
    if [ "$(seeded_rows "$db")" != "$(cat "$home/seeded")" ]; then
        echo "killtest-record: FAIL chain $chain run $run: the kill changed the seeded rows" >&2
        show_failure "$home" "$run" "$db"
        return 1
    fi
}

# After the start that follows: the record is up to date, every seeded row as it was, and
# each seeded test linked to its nine answers.
carried_forward() { # chain
    local home=$scratch/chain$1
    local db=$home/home/.local/share/Mivalo/tovik.sqlite version linked
    version=$(query "$db" 'PRAGMA user_version')
    linked=$(query "$db" "SELECT count(*) FROM answer AS a JOIN test AS t ON t.id = a.test
                          WHERE a.id <= 3000 AND t.id <= 300 AND a.a = 1
                          AND a.id BETWEEN (t.id - 1) * 10 + 2 AND t.id * 10")
    echo "killtest-record: chain $1: the seeded record is at version $version, $linked of its" \
        "2700 test answers linked"
    if [ "$version" != 6 ] || [ "$linked" != 2700 ] ||
        [ "$(seeded_rows "$db")" != "$(cat "$home/seeded")" ]; then
        echo "killtest-record: FAIL chain $1: the seeded record was not carried forward whole" >&2
        show_failure "$home" carry "$db"
        return 1
    fi
}

# One run: start, open the challenge, answer every 2.8 s (the correction lasts 2.5 s), or
# take 1のだん あがり from the card and answer every 1.2 s; kill at a moment the mode picks. Prints one line; fails when the record is damaged or
# lost more than the answer being written.
run_once() { # chain run mode
    local chain=$1 run=$2
    mode=$3
    local home=$scratch/chain$chain
    fresh_user "$home"
    local db=$HOME/.local/share/Mivalo/tovik.sqlite
    local before launcher pid wid status given=0 killed_at=- kill_at=-1 tests_before
    before=$(rows "$db")
    tests_before=$(query "$db" 'SELECT count(*) FROM test')
    case $tests_before in ''|*[!0-9]*) tests_before=0 ;; esac
    (cd "$data" && exec "$tovik") >"$home/run$run.log" 2>&1 &
    launcher=$!
    pid=$launcher

    # The moment of the kill, from the start: anywhere from making the file to past the
    # answers; or a little after one of the answers, inside its write.
    local answering_from=11000
    case $mode in
    anywhere) kill_at=$(between 0 $((answering_from + answers * 2800 + 1000))) ;;
    # From the card opening to past the test's result.
    test) kill_at=$(between 11000 30000) ;;
    write | testwrite) kill_at=-1 ;;
    esac
    local last_answer
    last_answer=$(between 1 "$answers")
    # The ninth answer's write is followed at once by the test's own.
    [ "$mode" = testwrite ] && last_answer=$(between 1 9)
    local killer=
    if [ "$kill_at" -ge 0 ]; then
        (sleep "$(seconds "$kill_at")" && kill -9 "$pid" 2>/dev/null) &
        killer=$!
    fi

    wid=$(window_of "$pid" "$title")
    if [ -n "$wid" ]; then
        local shown
        shown=$(now_ms)
        if { [ "$mode" = write ] || [ "$mode" = testwrite ]; } && [ -n "$tracer" ]; then
            trace_record_writes "$pid" "$home/trace$run.log" || return 1
        fi
        if [ "$mode" = clean ]; then
            second_copy "$home" "$run" || return 1
        fi
        # The greeting lasts 4 s; the menu is up after it.
        sleep "$(seconds $((5000 - ($(now_ms) - shown))))" 2>/dev/null || true
        local i typed count=$answers pause=2.8
        case $mode in
        test | testwrite)
            # The card from the menu's last item, then the row's name and its first test; the
            # start is said for 3 s.
            count=9 pause=1.2
            # Slowed down, an answer's write takes over a second: the next waits for it, so
            # that only the one being written can be lost, as in the challenge.
            [ "$mode" = testwrite ] && pause=2.5
            wait_for_menu "$wid" || true
            if kill -0 "$pid" 2>/dev/null; then
                xdotool mousemove --window "$wid" 300 175 click 3 2>/dev/null || true
                sleep 0.5
                xdotool key Up Return 2>/dev/null || true
                local card
                # The card shows once it has read the record, which a slowed disk delays.
                card=$(visible_window 30 --pid "$pid" --name '^くくカード$' || true)
                sleep 1
                # The card comes forward when it opens; its menus carry its name too.
                local front
                front=$(xdotool getactivewindow 2>/dev/null || true)
                [ "$(xdotool getwindowname "$front" 2>/dev/null || true)" = くくカード ] && card=$front
                # shellcheck disable=SC2046 # "x y"
                [ -n "$card" ] && xdotool mousemove --window "$card" $(card_row_name 1) click 1 2>/dev/null || true
                sleep 0.5
                xdotool key Down Return 2>/dev/null || true
            fi
            sleep 1
            # The test brings the main window forward; without it nothing typed is an answer.
            local active
            active=$(xdotool getactivewindow 2>/dev/null || true)
            if [ "$active" != "$wid" ]; then
                count=0
                killed_at="(the test did not start: card ${card:-none}, active ${active:-none} \"$(xdotool getwindowname "$active" 2>/dev/null || true)\") "
                import -window root "$home/run$run-nostart.png" 2>/dev/null || true
            fi
            sleep 2.5
            ;;
        *)
            # On a busy machine the menu can come later than that, and a click or keys that
            # arrive before it would be lost without a trace: the answers are typed only
            # once the challenge shows.
            if panel_is "$pid" "$wid" "$menu_colour" 30; then
                xdotool mousemove --window "$wid" 480 348 click 1 2>/dev/null || true
                if ! panel_is "$pid" "$wid" "$challenge_colour" 20 && kill -0 "$pid" 2>/dev/null; then
                    echo "killtest-record: FAIL chain $chain run $run: the challenge did not open" \
                        "(the panel shows $(panel_colour "$wid"))" >&2
                    import -window root "$scratch/../killtest-record-failed.png" 2>/dev/null || true
                    show_failure "$home" "$run" "$db"
                    return 1
                fi
            fi
            sleep 0.5
            ;;
        esac
        for i in $(seq "$count"); do
            kill -0 "$pid" 2>/dev/null || break
            typed=1
            [ "$count" = 9 ] && typed=$i
            xdotool type --delay 30 "$typed" 2>/dev/null && xdotool key Return 2>/dev/null || break
            kill -0 "$pid" 2>/dev/null || break
            given=$((given + 1))
            if { [ "$mode" = write ] || [ "$mode" = testwrite ]; } && [ "$i" = "$last_answer" ]; then
                # After the ninth, the test's write follows the answer's: later kills reach it.
                local within=1000
                [ "$mode" = testwrite ] && [ "$i" = 9 ] && within=2500
                sleep "$(seconds "$(between 0 "$within")")"
                kill -9 "$pid" 2>/dev/null && killed_at="${killed_at#-}$(($(now_ms) - shown)) ms after the window" || true
                break
            fi
            sleep "$pause"
        done
        # No answer reached the write to be killed in: the kill comes now.
        if { [ "$mode" = write ] || [ "$mode" = testwrite ]; } && kill -0 "$pid" 2>/dev/null; then
            kill -9 "$pid" 2>/dev/null || true
        fi
        if [ "$mode" = clean ] || [ "$mode" = carry ]; then
            wmctrl -i -c "$wid" || true
        fi
    fi
    if [ "$mode" = test ]; then
        # A test left whole is recorded before its result is said; the kill may come after.
        sleep 1
    fi
    if [ "$mode" = anywhere ] || [ "$mode" = test ]; then
        # Past the last answer without a kill: one now, for the run to end.
        wait "$killer" 2>/dev/null || true
        kill -9 "$pid" 2>/dev/null || true
    fi
    wait "$launcher" 2>/dev/null && status=0 || status=$?
    { [ "$mode" = anywhere ] || [ "$mode" = test ]; } && [ "$status" = 137 ] &&
        killed_at="$kill_at ms from the start"

    local after check strays tests_after bad_tests
    after=$(rows "$db")
    check=$(query "$db" 'PRAGMA integrity_check')
    # The challenge's answers are all '1'; the test's are 1 to 9 for 1 × 1 to 1 × 9.
    strays=$(query "$db" "SELECT count(*) FROM answer WHERE NOT ((typed = '1' AND value = 1) OR (a = 1 AND typed = CAST(b AS TEXT) AND value = b AND correct = 1))")
    tests_after=$(query "$db" 'SELECT count(*) FROM test')
    case $tests_after in ''|*[!0-9]*) tests_after=$tests_before ;; esac
    bad_tests=$(query "$db" "SELECT count(*) FROM test WHERE passed = 1 AND NOT (finished = 1 AND right_count = 9 AND asked = 9) OR tbl <> 1 OR kind <> 'agari'")
    # A test is written with the link to its answers: all that it asked, or it is not there.
    local unlinked=0
    [ "$(query "$db" 'PRAGMA user_version')" -ge 4 ] &&
        unlinked=$(query "$db" "SELECT count(*) FROM test AS t WHERE t.asked <> (SELECT count(*) FROM answer WHERE test = t.id)")
    echo "killtest-record: chain $chain run $run $mode: status $status, killed: $killed_at," \
        "answers given $given, recorded $((after - before)) (now $after), tests $tests_before -> $tests_after, integrity $check"

    if [ "$check" != ok ] && { [ "$check" != none ] || [ "$before" != 0 ]; }; then
        echo "killtest-record: FAIL chain $chain run $run: the record is damaged: $check" >&2
        return 1
    fi
    if [ "$tests_after" -lt "$tests_before" ] || [ "$tests_after" -gt $((tests_before + 1)) ]; then
        echo "killtest-record: FAIL chain $chain run $run: the tests went from $tests_before to $tests_after" >&2
        return 1
    fi
    if [ "$bad_tests" != 0 ] && [ "$bad_tests" != none ]; then
        echo "killtest-record: FAIL chain $chain run $run: $bad_tests tests are not what was taken" >&2
        return 1
    fi
    if [ "$unlinked" != 0 ]; then
        echo "killtest-record: FAIL chain $chain run $run: $unlinked tests are not linked to the answers they asked" >&2
        show_failure "$home" "$run" "$db"
        return 1
    fi
    if [ "$strays" != 0 ] && [ "$strays" != none ]; then
        echo "killtest-record: FAIL chain $chain run $run: $strays answers are not what was typed" >&2
        return 1
    fi
    local least=$((before + given - 1))
    [ "$status" = 0 ] && least=$((before + given))
    if [ "$after" -lt "$least" ] || [ "$after" -gt $((before + given)) ]; then
        echo "killtest-record: FAIL chain $chain run $run: $given answers given, the record went" \
            "from $before to $after" >&2
        show_failure "$home" "$run" "$db"
        return 1
    fi
    case $status in
    0 | 137) ;;
    *)
        echo "killtest-record: FAIL chain $chain run $run ended with status $status:" >&2
        show_failure "$home" "$run" "$db"
        return 1
        ;;
    esac
    if [ "$mode" = clean ] || [ "$mode" = carry ]; then
        if [ "$status" != 0 ] || [ -e "$db-wal" ] || grep -q 'tovik:' "$home/run$run.log"; then
            echo "killtest-record: FAIL chain $chain: the clean run did not end with the record" \
                "closed and nothing said:" >&2
            cat "$home/run$run.log" >&2
            return 1
        fi
    fi
}

chain() { # number; $per_chain runs and a clean one
    RANDOM=$((seed * 31 + $1))
    # An X server of its own: the answers are typed where the keyboard focus is.
    local x=$scratch/x$1
    mkdir -p "$x"
    start_x_server killtest-record "$x"
    start_window_manager killtest-record "$x"
    start_session_bus killtest-record "$x" timeout 600
    trap 'kill "$wm_pid" "$bus_pid" "$x_pid" 2>/dev/null || true' EXIT
    local modes=(anywhere write test testwrite)
    local r
    if [ "$1" = 1 ]; then
        # The start after the kill ends as a clean one does.
        migrate_once "$1" migrate || return 1
        run_once "$1" carry carry || return 1
        carried_forward "$1" || return 1
    fi
    for r in $(seq "$per_chain"); do
        run_once "$1" "$r" "${modes[$(((r + $1) % ${#modes[@]}))]}" || return 1
    done
    # Whatever the kills left behind, the next start takes the file and adds to it.
    run_once "$1" final clean
}

per_chain=$(( (runs + chains - 1) / chains ))
# shellcheck disable=SC2046 # one chain a word
in_parallel "$scratch/chains" chain $(seq "$chains")
if [ "$failed" -ne 0 ]; then
    echo "killtest-record: FAILED (seed $seed)" >&2
    exit 1
fi
echo "killtest-record: every kill left a whole record, short of at most the answer being written"
