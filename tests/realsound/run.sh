#!/usr/bin/env bash
# The opening through a real sound server: a private PulseAudio daemon stands in for the
# sound card with a pipe sink, which writes what it plays into a FIFO as it plays it, and
# that is recorded while the program runs on a virtual X server. Left alone, the whole
# jingle must be heard; with Shift pressed a second into the opening, it must stop there,
# also when it is started from a terminal under a window manager that leaves the keyboard
# with the terminal unless the new window asks for it.
# (A null sink's monitor is no good for this: parec gets it in fragments of up to two
# seconds, and audio the sink mixed ahead of time is taken back when a stream stops.)
# Then the voice: each row heard as it comes to rest, and silence once it is turned off.
#   run.sh <tovik executable> <wavlevels executable> <voiceonsets executable>
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/lib/xsession.sh
. "$here/../lib/xsession.sh"
tovik=$1
levels=$2
onsets=$3

need() {
    command -v "$1" >/dev/null || { echo "realsound: $1 is missing (Debian package $2)" >&2; exit 1; }
}
need pulseaudio pulseaudio
need pactl pulseaudio-utils
need Xvfb xvfb
need dbus-daemon dbus-daemon
need xdotool xdotool
need openbox openbox
need wmctrl wmctrl
need xmessage x11-utils

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tovik-realsound.XXXXXX")
pulse_pid=""
x_pid=""
bus_pid=""
wm_pid=""

stop() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

finish() {
    local status=$?
    stop "$wm_pid" "$pulse_pid" "$bus_pid" "$x_pid"
    if [ "$status" -ne 0 ]; then
        for log in "$scratch"/*.log; do
            [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
        done
    fi
    # TOVIK_REALSOUND_KEEP=<folder> keeps the recordings (raw s16le mono at 44.1 kHz).
    if [ -n "${TOVIK_REALSOUND_KEEP:-}" ]; then
        mkdir -p "$TOVIK_REALSOUND_KEEP" && cp "$scratch"/*.raw "$TOVIK_REALSOUND_KEEP"/ 2>/dev/null || true
    fi
    rm -rf "$scratch"
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

# Everything the daemon and its clients touch lives in the scratch folder.
fresh_user "$scratch"
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
export PULSE_STATE_PATH="$scratch/state"
export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
unset PULSE_SINK PULSE_SOURCE PULSE_COOKIE
mkdir -m 700 "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
mkdir -p "$scratch/work"

# As root PulseAudio warns that it is meant for the system mode; the per-user mode is what
# is wanted here. The timeout ends it even if this script is killed before its trap runs.
# The sink keeps time by the system clock, so the FIFO fills at the pace of playing.
fifo="$scratch/sink.fifo"
timeout 300 pulseaudio --daemonize=no --system=false --use-pid-file=no --exit-idle-time=-1 -n \
    --load="module-pipe-sink sink_name=tovik_pipe file=$fifo format=s16le rate=44100 channels=1 use_system_clock_for_timing=yes" \
    --load="module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native" \
    >"$scratch/pulseaudio.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$pulse_pid" 2>/dev/null || { echo "realsound: PulseAudio did not start" >&2; exit 1; }
    sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "realsound: PulseAudio does not answer" >&2; exit 1; }
pactl set-default-sink tovik_pipe
[ -p "$fifo" ] || { echo "realsound: the pipe sink made no FIFO" >&2; exit 1; }

# One X server for both runs; the timeout ends it even if this script dies untidily.
start_x_server realsound "$scratch" timeout 300
start_session_bus realsound "$scratch" timeout 300

session() { # mode [from-terminal]
    local mode=$1
    local raw="$scratch/$mode${2:+-$2}.raw"
    timeout 60 "$here/session.sh" "$mode" "$raw" "$tovik" "$scratch" "$fifo" "${2:-}"
    echo "$mode run${2:+ under openbox, $2}:"
    "$levels" "$raw" "$mode"
}

session full
session cut
# The voice, with no window manager yet.
timeout 90 "$here/voice.sh" "$tovik" "$onsets" "$scratch" "$fifo"
# An openbox that gives a new window the keyboard only when the window asks for it, and its
# focus-stealing prevention lets it: the opening has to ask.
cat >"$scratch/openbox.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>no</focusNew></focus>
</openbox_config>
EOF
start_window_manager realsound "$scratch" --config-file "$scratch/openbox.xml"
session cut from-terminal
