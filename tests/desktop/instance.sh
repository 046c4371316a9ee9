#!/usr/bin/env bash
# One copy at a time, under openbox, as a child double-clicking the icon again meets it:
# a second start during the opening, at the menu, during a table and during a challenge
# brings the running window to the front with the keyboard and ends at once with status 0,
# drawing nothing, and the running copy goes on; the same without a session bus; a copy
# killed before stops no later start; and a start during the goodbye waits for the copy
# that is ending and then runs with its record. Without a bus: another user listening in
# the shared temporary folder (as root, the user nobody) is neither believed nor told
# anything, and the start runs and is found by the next; a lock file that cannot be opened
# still makes one copy; and where the socket cannot be bound, the start that cannot reach
# the running copy runs without the record and says so in its window. Each case has an X
# server, a window manager, a session bus and a user of its own, so they run side by side.
#
# With STARTUPWATCH given, each second start carries a launcher's startup id, and the
# launcher must be told that start is over (no window of its own will say it).
#
#   instance.sh TOVIK DATA_DIR [STARTUPWATCH]
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"

tovik=$(realpath "$1")
data=$2
watcher=${3:-}
title='^ぷ～ぷ～の くくれんしゅう$'

skip_unless_installed instance Xvfb dbus-daemon xdotool openbox wmctrl xprop xmessage sqlite3 bc \
    import convert

make_scratch

say() { echo "instance $case: $*"; }
now() { date +%s.%N; }
within() { [ "$(echo "$1 >= $2 && $1 <= $3" | bc -l)" = 1 ]; } # value lo hi
# Positions are in the window's client area, in pixels (the layout's twips / 15).
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

start_first() {
    (cd "$data" && exec "$tovik") >"$folder/first.log" 2>&1 &
    first=$!
}
main_window() { # pid
    window_of "$1" "$title"
}

# Another program's window has the keyboard, as when the child has gone elsewhere.
cover() {
    xmessage -name elsewhere -geometry 900x700+0+0 "elsewhere" 2>/dev/null &
    local other
    other=$(visible_window 10 --classname elsewhere)
    xdotool windowactivate --sync "$other" 2>/dev/null || true
    sleep 0.3
    covered_by=$other
}
uncover() {
    xdotool windowkill "$covered_by" 2>/dev/null || true
}

# A second start: its status, how long it took, and whether a window of it came up (the
# window manager's list of clients changed while it ran).
starts=0
second_start() { # tag
    local spy=$folder/clients.$starts started notices=$folder/notices.$starts
    starts=$((starts + 1))
    startup_id=tovik-test-$starts-${case}_TIME0
    xprop -root -spy _NET_CLIENT_LIST >"$spy" 2>/dev/null &
    local spy_pid=$! watch_pid=
    if [ -n "$watcher" ]; then
        "$watcher" 10 >"$notices" &
        watch_pid=$!
        for _ in $(seq 50); do
            grep -q ready "$notices" && break
            sleep 0.05
        done
    fi
    sleep 0.3
    started=$(now)
    second_status=0
    (cd "$data" && DESKTOP_STARTUP_ID=$startup_id exec timeout 20 "$tovik") \
        >"$folder/second.$starts.log" 2>&1 || second_status=$?
    second_took=$(echo "$(now) - $started" | bc -l)
    sleep 0.5
    kill "$spy_pid" $watch_pid 2>/dev/null || true
    wait "$spy_pid" $watch_pid 2>/dev/null || true
    second_drew=$([ "$(sort -u "$spy" | wc -l)" -gt 1 ] && echo yes || echo no)
    second_ended_notice=$([ -z "$watcher" ] || grep -qxF "remove: ID=\"$startup_id\"" "$notices" &&
        echo yes || echo no)
}

focused_on() { # window
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# A second start in the state the first copy is in now.
check_hand_over() { # state
    cover
    second_start "$1"
    say "$1: the second start ended with status $second_status after $second_took s," \
        "a window of its own: $second_drew"
    check "$1: the second start ends with status 0" test "$second_status" = 0
    check "$1: the second start ends within a second" within "$second_took" 0 1
    check "$1: the second start draws nothing" test "$second_drew" = no
    check "$1: the launcher is told the second start is over" test "$second_ended_notice" = yes
    check "$1: the running window has the keyboard" focused_on "$2"
    check "$1: the running copy goes on" kill -0 "$first"
    uncover
}

close_and_wait() { # window pid
    wmctrl -i -c "$1" || true
    local status=0
    timeout 10 tail --pid="$2" -f /dev/null || true
    wait "$2" || status=$?
    check "the running copy ends normally after its goodbye" test "$status" = 0
}

answers() { # in the record, once no copy holds it
    sqlite3 "$HOME/.local/share/Mivalo/tovik.sqlite" 'SELECT count(*) FROM answer' 2>/dev/null || echo 0
}

case_states() {
    start_first
    # The opening window comes first, the main window after it.
    local opening
    opening=$(window_of "$first" '^Mivalo Opening Demo')
    [ -n "$opening" ] || { say "FAIL no opening"; failures=$((failures + 1)); return; }
    sleep 1
    check_hand_over opening "$opening"
    main=$(main_window "$first")
    [ -n "$main" ] || { say "FAIL no main window"; failures=$((failures + 1)); return; }
    # The greeting lasts 4 s; the menu panel is up after it.
    sleep 5
    check_hand_over menu "$main"
    click 420 228 # 1のだん
    sleep 6
    check_hand_over table "$main"
    # The table lasts about 40 s at ふつう; its end brings back the menu.
    sleep 36
    click 480 348 # もんだいにチャレンジ！
    sleep 1
    check_hand_over challenge "$main"
    # The keyboard went to the answer box: one answer typed now is judged and recorded.
    xdotool type --delay 50 7 && xdotool key Return
    sleep 3
    close_and_wait "$main" "$first"
    check "the answer typed after the hand-over is recorded" test "$(answers)" = 1

    # Killed, it leaves nothing that stops the next start.
    start_first
    main=$(main_window "$first")
    kill -9 "$first"
    wait "$first" 2>/dev/null || true
    start_first
    main=$(main_window "$first")
    check "a start after a killed copy opens its window" test -n "$main"
    kill -9 "$first" 2>/dev/null || true
}

case_no_bus() {
    # A bus address that leads nowhere: the toolkit starts none of its own either.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$folder/no-bus
    start_first
    main=$(main_window "$first")
    [ -n "$main" ] || { say "FAIL no main window"; failures=$((failures + 1)); return; }
    sleep 5
    check_hand_over "menu, no bus" "$main"
    kill -9 "$first"
    wait "$first" 2>/dev/null || true
    start_first
    main=$(main_window "$first")
    check "no bus: a start after a killed copy opens its window" test -n "$main"
    [ -z "$main" ] || close_and_wait "$main" "$first"
}

case_goodbye() {
    start_first
    main=$(main_window "$first")
    [ -n "$main" ] || { say "FAIL no main window"; failures=$((failures + 1)); return; }
    sleep 5
    local asked
    wmctrl -i -c "$main"
    asked=$(now)
    sleep 0.3
    # Started during "またね。": it waits for the copy that is ending, then runs as usual.
    (cd "$data" && exec "$tovik") >"$folder/next.log" 2>&1 &
    local next=$!
    local next_main
    next_main=$(main_window "$next")
    local took
    took=$(echo "$(now) - $asked" | bc -l)
    say "the next start's window came up $took s after the close request"
    check "the start during the goodbye runs" test -n "$next_main"
    check "the copy that said goodbye has ended" test ! -e "/proc/$first/stat" -o \
        "$(cut -d' ' -f3 "/proc/$first/stat" 2>/dev/null)" = Z
    sleep 5
    # It keeps its record: one answer in a challenge is written.
    main=$next_main
    click 480 348
    sleep 1
    xdotool type --delay 50 7 && xdotool key Return
    sleep 3
    check "the start during the goodbye does not find the record in use" \
        test "$(grep -c 'in use' "$folder/next.log")" = 0
    close_and_wait "$next_main" "$next"
    check "its answer is in the record" test "$(answers)" = 1
}

# The line under the bubble, "こたえは きろく されないよ", drawn: more than the green there.
says_no_record() { # window
    local colours
    colours=$(timeout 5 import -window "$1" png:- 2>/dev/null |
        convert - -crop 232x23+144+350 +repage -format %k info: 2>/dev/null || echo 0)
    [ "${colours:-0}" -gt 1 ]
}
shows_green_only() { # window
    local colours
    colours=$(timeout 5 import -window "$1" png:- 2>/dev/null |
        convert - -crop 232x23+144+350 +repage -format %k info: 2>/dev/null || echo 0)
    [ "${colours:-0}" = 1 ]
}

# Another user's program that answers "shown" to everything, as a running copy would, and
# keeps what it is sent.
listen_as_nobody() { # socket log
    setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/python3 -c '
import os, socket, sys
open(sys.argv[2], "ab").close()
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o777)
server.listen(8)
while True:
    client, _ = server.accept()
    client.settimeout(2)
    try:
        said = client.recv(4096)
    except OSError:
        said = b""
    with open(sys.argv[2], "ab") as log:
        log.write(said)
    try:
        client.sendall(b"shown\n")
    except OSError:
        pass
    client.close()
' "$1" "$2" &
    for _ in $(seq 50); do
        [ -S "$1" ] && return 0
        sleep 0.1
    done
    say "FAIL nobody's listener did not start"
    failures=$((failures + 1))
}

case_another_user() {
    if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null || [ ! -x /usr/bin/python3 ]; then
        say "skipped: only root can be another user here (setpriv, python3)"
        return
    fi
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$folder/no-bus
    unset XDG_RUNTIME_DIR
    # A temporary folder for everybody, where nobody was first: in the folder named for this
    # user, in Qt's runtime folder's place and in the folder itself.
    chmod 755 "$scratch" "$folder"
    export TMPDIR=$folder/shared
    mkdir -m 1777 "$TMPDIR"
    local theirs=$folder/nobody
    mkdir "$theirs"
    chown nobody "$theirs"
    local uid
    uid=$(id -u)
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        sh -c "mkdir -m 777 '$TMPDIR/tovik-$uid' && mkdir -m 700 '$TMPDIR/runtime-$(id -un)'"
    listen_as_nobody "$TMPDIR/tovik-$uid/tovik.instance" "$theirs/in-folder.log"
    listen_as_nobody "$TMPDIR/tovik.instance" "$theirs/in-temp.log"

    start_first
    main=$(main_window "$first")
    check "another user's socket: the start opens its window" test -n "$main"
    [ -n "$main" ] || return
    sleep 5
    check "another user's socket: the start still runs" kill -0 "$first"
    check_hand_over "another user listens: the next start" "$main"
    check "another user's listeners are still there" \
        test -S "$TMPDIR/tovik-$uid/tovik.instance" -a -S "$TMPDIR/tovik.instance"
    check "another user's listeners were told nothing" \
        test -e "$theirs/in-folder.log" -a ! -s "$theirs/in-folder.log" -a \
        -e "$theirs/in-temp.log" -a ! -s "$theirs/in-temp.log"
    check "another user's socket: no line under the bubble" shows_green_only "$main"
    close_and_wait "$main" "$first"
}

case_no_lock() {
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$folder/no-bus
    # Nobody can open it, root neither.
    ln -s "$folder/missing/lock" "$XDG_RUNTIME_DIR/tovik.instance.lock"
    start_first
    main=$(main_window "$first")
    check "lock file unusable: the start opens its window" test -n "$main"
    [ -n "$main" ] || return
    sleep 5
    check_hand_over "lock file unusable: the next start" "$main"
    check "lock file unusable: no line under the bubble" shows_green_only "$main"
    click 480 348
    sleep 1
    xdotool type --delay 50 7 && xdotool key Return
    sleep 3
    close_and_wait "$main" "$first"
    check "lock file unusable: the answer is in the record" test "$(answers)" = 1
}

case_no_socket() {
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$folder/no-bus
    # A folder where the socket would be: it cannot be bound, and the copy cannot be found.
    mkdir "$XDG_RUNTIME_DIR/tovik.instance"
    start_first
    main=$(main_window "$first")
    check "socket unbound: the first start opens its window" test -n "$main"
    [ -n "$main" ] || return
    sleep 5
    (cd "$data" && exec "$tovik") >"$folder/unseen.log" 2>&1 &
    local second=$! second_main=''
    # It waits 5 s for a copy that may be ending, then plays its opening.
    for _ in 1 2; do
        [ -n "$second_main" ] || second_main=$(main_window "$second")
    done
    check "socket unbound: the next start runs" test -n "$second_main"
    [ -n "$second_main" ] || return
    sleep 1
    check "socket unbound: the next start says on its terminal it keeps no record" \
        grep -q "keeps no record" "$folder/unseen.log"
    check "socket unbound: the next start's window says so" says_no_record "$second_main"
    check "socket unbound: the first copy's window does not" shows_green_only "$main"
    kill -9 "$second" "$first" 2>/dev/null || true
}

run_case() { # name
    start_case instance "$1" 200
    "case_${case//-/_}"
    [ "$failures" -eq 0 ] || {
        for log in "$folder"/*.log; do
            say "--- $(basename "$log")"
            cat "$log"
        done
        exit 1
    }
}

cases=(${TOVIK_INSTANCE_CASES:-states no-bus goodbye another-user no-lock no-socket})
in_parallel "$scratch" run_case "${cases[@]}"
if [ "$failed" -ne 0 ]; then
    echo "instance: FAILED" >&2
    exit 1
fi
echo "instance: all cases passed"
