# shellcheck shell=bash
# Sourced by the scripts that run the real program on an X server and as a user of their
# own. The functions that can stop the script take the name it reports under first.

# Skips the test (status 77, as CTest is told) when one of the tools is missing.
skip_unless_installed() { # name tool...
    local name=$1 tool
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$name: $tool is not installed; skipped (./tovik.sh test installs it)" >&2
            exit 77
        fi
    done
}

# A scratch folder in $scratch, removed at the exit together with whatever still runs in
# the background.
make_scratch() {
    scratch=$(mktemp -d)
    trap remove_scratch EXIT
}
remove_scratch() {
    local pids
    pids=$(jobs -p)
    if [ -n "$pids" ]; then
        # shellcheck disable=SC2086 # one pid a word
        kill $pids 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    rm -rf "$scratch"
}

# An X server on a display number it picks itself, so that other tests starting X servers
# at the same time cannot take the same one; exports DISPLAY, its pid is in $x_pid. What
# follows the folder (a timeout, say) is put before the server's command.
start_x_server() { # name folder [command...]
    local name=$1 folder=$2
    shift 2
    # A server that says its display and then cannot be reached (seen with many servers
    # starting and ending at once) is replaced rather than failing the test.
    start_with_retries "$name" Xvfb "$folder/xvfb.log" x_pid try_x_server "$folder" "$@"
}
try_x_server() { # folder [command...]
    local folder=$1 display
    shift
    rm -f "$folder/display"
    "$@" Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$folder/display" \
        >"$folder/xvfb.log" 2>&1 &
    # shellcheck disable=SC2034 # for the caller
    x_pid=$!
    for _ in $(seq 100); do
        [ -s "$folder/display" ] && break
        sleep 0.05
    done
    [ -s "$folder/display" ] || return 1
    display=$(tr -dc 0-9 <"$folder/display")
    export DISPLAY=:$display
    for _ in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        kill -0 "$x_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# openbox on $DISPLAY: it is what turns a close request into WM_DELETE_WINDOW. Its pid is
# in $wm_pid. What follows the folder goes to openbox (a --config-file, say). Another
# window manager is started instead when $window_manager names it.
start_window_manager() { # name folder [option...]
    local name=$1 folder=$2
    shift 2
    start_with_retries "$name" "${window_manager:-openbox}" \
        "$folder/${window_manager:-openbox}.log" wm_pid try_window_manager "$folder" "$@"
}
try_window_manager() { # folder [option...]
    local folder=$1
    shift
    "${window_manager:-openbox}" "$@" >"$folder/${window_manager:-openbox}.log" 2>&1 &
    # shellcheck disable=SC2034 # for the caller
    wm_pid=$!
    for _ in $(seq 200); do
        wmctrl -m >/dev/null 2>&1 && return 0
        # One that could not reach the server is started again.
        kill -0 "$wm_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Three tries at starting a server, the test failing only when all three did: each try
# starts it in the background, leaves its pid in the named variable and says whether it is
# ready. One that is not is shown by its log and ended before the next try.
start_with_retries() { # name server log pid-variable try [argument...]
    local name=$1 server=$2 log=$3 pid_variable=$4 attempt
    shift 4
    for attempt in 1 2 3; do
        "$@" && return 0
        echo "$name: $server did not start (attempt $attempt)" >&2
        cat "$log" >&2
        kill "${!pid_variable}" 2>/dev/null || true
        wait "${!pid_variable}" 2>/dev/null || true
    done
    exit 1
}

# A session bus of its own, as a desktop session has: without one the toolkit's desktop
# services start a bus through dbus-launch that outlives the program (and keeps strace,
# which follows it, from ever ending). Exports DBUS_SESSION_BUS_ADDRESS; its pid is in
# $bus_pid, to be ended with the X server. What follows the folder goes before the
# daemon's command, as for the X server.
start_session_bus() { # name folder [command...]
    local name=$1 folder=$2
    shift 2
    rm -f "$folder/bus"
    "$@" dbus-daemon --session --nofork --nopidfile --address="unix:path=$folder/bus" \
        >"$folder/bus.log" 2>&1 &
    # shellcheck disable=SC2034 # for the caller
    bus_pid=$!
    for _ in $(seq 100); do
        [ -S "$folder/bus" ] && break
        sleep 0.05
    done
    if [ ! -S "$folder/bus" ]; then
        echo "$name: the session bus did not start" >&2
        cat "$folder/bus.log" >&2
        exit 1
    fi
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$folder/bus"
}

# The whole session a test drives the program in: an X server, openbox and a session bus,
# in the folder. What follows the folder goes before the server's and the bus's commands.
start_x_session() { # name folder [command...]
    local name=$1 folder=$2
    shift 2
    start_x_server "$name" "$folder" "$@"
    start_window_manager "$name" "$folder"
    start_session_bus "$name" "$folder" "$@"
}

# A fresh user below the folder: the program's settings and runtime files go there only.
fresh_user() { # folder
    export HOME=$1/home XDG_CONFIG_HOME=$1/config XDG_RUNTIME_DIR=$1/runtime
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# A test in one X session of its own, as a fresh user in $scratch (what follows the name
# goes before the server's and the bus's commands). It reports under its name through say,
# give_up and check, with its failures counted in $failures.
start_test_session() { # name [command...]
    test_name=$1
    shift
    fresh_user "$scratch"
    start_x_session "$test_name" "$scratch" "$@"
    failures=0
}
# The same in a scratch folder of its own, for a test that looks at the program's screens
# and record: the record is in $scratch/data, the screenshots go to the folder, emptied
# first.
start_screen_test() { # name shots
    make_scratch
    export XDG_DATA_HOME=$scratch/data
    screen_shots=$2
    mkdir -p "$2"
    rm -f "$2"/*.png
    start_test_session "$1"
}
# A window's screenshot in the screen test's folder, by name.
shot() { # window name
    import -window "$1" "$screen_shots/$2.png"
}
# Pixels near one colour in a part of a screenshot ("WxH+X+Y").
pixels_near() { # shot geometry colour fuzz
    convert "$screen_shots/$1.png" -crop "$2" +repage \( +clone -fill "$3" -colorize 100 \) \
        -fuzz "$4" -metric AE -compare -format "%[fx:w*h] %[distortion]\n" info: 2>/dev/null |
        awk '{ print $1 - $2 }'
}
say() { echo "$test_name: $*"; }
# Ends the test at a failure it cannot go on from, with what the program said.
give_up() { # description
    echo "$test_name: FAIL $1; the program said:" >&2
    cat "$scratch"/tovik*.log >&2 2>/dev/null || true
    exit 1
}
# The same with the end of every log in $scratch, for a test that runs more than the program.
give_up_with_logs() { # lines description
    local log
    say "FAIL $2"
    for log in "$scratch"/*.log; do
        echo "--- $(basename "$log")"
        tail -n "$1" "$log"
    done
    exit 1
}

# The first visible window the search finds, waiting up to the seconds for it; nothing,
# and a failure, when none shows. A window that goes while xdotool looks at it (the
# opening's, as it ends) makes xdotool stop with BadWindow: it looks again instead.
visible_window() { # seconds search-option...
    local tries=$(($1 * 10)) wid
    shift
    for _ in $(seq "$tries"); do
        wid=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1 || true)
        if [ -n "$wid" ]; then
            echo "$wid"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The program as a child starts it, its log in $scratch/tovik.log; its pid is in $tovik_pid
# and its main window in $main.
start_tovik() { # program
    "$1" >"$scratch/tovik.log" 2>&1 &
    # shellcheck disable=SC2034 # for the caller
    tovik_pid=$!
    main=$(visible_window 30 --name '^ぷ～ぷ～の くくれんしゅう$') ||
        give_up "no main window within 30 s"
}
# Up to 6 s for the program started by start_tovik to end, as after its windows were closed.
wait_for_tovik_end() {
    local _
    for _ in $(seq 60); do
        kill -0 "$tovik_pid" 2>/dev/null || return 0
        sleep 0.1
    done
}
# くくカード is the menu's last item: Up from none chosen picks it. Its window is in $card.
open_card_from_menu() {
    xdotool mousemove --window "$main" 300 175 click 3
    sleep 0.5
    xdotool key Up Return
    # shellcheck disable=SC2034 # for the caller
    card=$(visible_window 10 --name '^くくカード$') ||
        give_up "no card window within 10 s"
}

# The menu panel (teal) is up once the greeting is over; a test starts only then. A window
# that has gone (a program killed meanwhile) would keep import waiting for ever.
wait_for_menu() { # window
    local _
    for _ in $(seq 60); do
        [ "$(timeout 2 import -window "$1" png:- 2>/dev/null | convert - -crop 1x1+388+300 +repage \
            -format '%[hex:p{0,0}]' info: 2>/dev/null)" = 008080 ] && return 0
        sleep 0.5
    done
    return 1
}

# One of a test's cases run side by side, each in the background: the case in $case, a
# folder of its own ($folder, below $scratch) with its X server, openbox, user and session
# bus, whatever it starts ended with it, and its failures counted in $failures.
start_case() { # test case seconds (the servers' timeout)
    case=$2
    folder=$scratch/$case
    failures=0
    mkdir -p "$folder"
    # shellcheck disable=SC2154 # left is the trap's own
    trap 'left=$(jobs -p); [ -z "$left" ] || kill $left 2>/dev/null; wait 2>/dev/null || true' EXIT
    start_x_server "$1 $case" "$folder" timeout "$3"
    start_window_manager "$1 $case" "$folder"
    fresh_user "$folder"
    start_session_bus "$1 $case" "$folder" timeout "$3"
}

# Runs the command once for each item, all at the same time, and then shows each one's
# output (kept in folder/item.out) in the items' order as it ends; $failed is 1 when any of
# them failed. Called as a condition it would turn off set -e in the commands too; its own
# names are none of theirs ($folder, $i), which they would see instead.
# shellcheck disable=SC2034 # $failed is for the caller
in_parallel() { # folder command item...
    local outputs=$1 job=$2 each job_pids=() n=0
    shift 2
    mkdir -p "$outputs"
    for each in "$@"; do
        "$job" "$each" >"$outputs/$each.out" 2>&1 &
        job_pids+=("$!")
    done
    failed=0
    for each in "$@"; do
        wait "${job_pids[$n]}" || failed=1
        cat "$outputs/$each.out"
        n=$((n + 1))
    done
}

# Slows each write and sync of the program's record thread by the microseconds, with strace
# attached to that thread alone: following the whole program, strace now and then loses a
# delayed thread, which then never writes again. Its messages go to the log. Fails with 2
# when the program has no such thread, with 1 when strace did not attach.
delay_record_writes() { # pid microseconds trace log
    local task tid=''
    for _ in $(seq 100); do
        for task in /proc/"$1"/task/*; do
            [ "$(cat "$task/comm" 2>/dev/null)" = tovik-record ] && tid=${task##*/}
        done
        [ -n "$tid" ] && break
        sleep 0.05
    done
    [ -n "$tid" ] || return 2
    strace -p "$tid" -o "$3" -e trace=pwrite64,fsync,fdatasync \
        -e inject=pwrite64,fsync,fdatasync:delay_enter="$2" 2>"$4" &
    for _ in $(seq 100); do
        grep -q attached "$4" && return 0
        sleep 0.05
    done
    return 1
}

# The program's pid once it runs: under strace it is the tracer's child. The tracer forks
# short-lived children of its own first, to probe what the kernel offers; they are not it.
program_pid() { # launcher-pid traced(yes|no)
    local pid='' child
    if [ "$2" != yes ]; then
        echo "$1"
        return
    fi
    for _ in $(seq 500); do
        for child in $(pgrep -P "$1" || true); do
            if [ "$(cat "/proc/$child/comm" 2>/dev/null)" = tovik ]; then
                pid=$child
                break
            fi
        done
        [ -n "$pid" ] && break
        sleep 0.01
    done
    echo "${pid:-$1}"
}

# The program's visible window of that title; empty when it ends before its window shows.
window_of() { # pid title
    local wid
    for _ in $(seq 300); do
        kill -0 "$1" 2>/dev/null || return 0
        wid=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1 || true)
        if [ -n "$wid" ]; then
            echo "$wid"
            return 0
        fi
        sleep 0.05
    done
}

# One check of a test: "ok" or "FAIL" and its description through the test's own say, and
# each failure counted in $failures.
check() { # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then
        say "ok   $what"
    else
        say "FAIL $what"
        failures=$((failures + 1))
    fi
}
