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
    local name=$1 folder=$2 display attempt
    shift 2
    # A server that says its display and then cannot be reached (seen with many servers
    # starting and ending at once) is replaced rather than failing the test.
    for attempt in 1 2 3; do
        rm -f "$folder/display"
        "$@" Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$folder/display" \
            >"$folder/xvfb.log" 2>&1 &
        # shellcheck disable=SC2034 # for the caller
        x_pid=$!
        for _ in $(seq 100); do
            [ -s "$folder/display" ] && break
            sleep 0.05
        done
        if [ -s "$folder/display" ]; then
            display=$(tr -dc 0-9 <"$folder/display")
            export DISPLAY=:$display
            for _ in $(seq 50); do
                xdpyinfo >/dev/null 2>&1 && return 0
                kill -0 "$x_pid" 2>/dev/null || break
                sleep 0.1
            done
        fi
        echo "$name: Xvfb did not start (attempt $attempt)" >&2
        cat "$folder/xvfb.log" >&2
        kill "$x_pid" 2>/dev/null || true
        wait "$x_pid" 2>/dev/null || true
    done
    exit 1
}

# openbox on $DISPLAY: it is what turns a close request into WM_DELETE_WINDOW. Its pid is
# in $wm_pid. What follows the folder goes to openbox (a --config-file, say).
start_window_manager() { # name folder [option...]
    local name=$1 folder=$2 attempt
    shift 2
    for attempt in 1 2 3; do
        openbox "$@" >"$folder/openbox.log" 2>&1 &
        # shellcheck disable=SC2034 # for the caller
        wm_pid=$!
        for _ in $(seq 200); do
            wmctrl -m >/dev/null 2>&1 && return 0
            # One that could not reach the server is started again.
            kill -0 "$wm_pid" 2>/dev/null || break
            sleep 0.1
        done
        echo "$name: openbox did not start (attempt $attempt)" >&2
        cat "$folder/openbox.log" >&2
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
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

# A fresh user below the folder: the program's settings and runtime files go there only.
fresh_user() { # folder
    export HOME=$1/home XDG_CONFIG_HOME=$1/config XDG_RUNTIME_DIR=$1/runtime
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# The program's pid once it runs: under strace it is the tracer's child. The tracer forks
# short-lived children of its own first, to probe what the kernel offers; they are not it.
program_pid() { # launcher-pid traced(yes|no)
    local pid= child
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
