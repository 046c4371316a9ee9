#!/usr/bin/env bash
# Every benchmark figure in one go: builds tovik and the benchmark (RelWithDebInfo), runs
# the in-process figures (tovik_bench, offscreen), then the whole-process ones on a private
# Xvfb: start-up to the opening window, idle CPU at the menu and peak memory of a whole run.
#   bench/run.sh [--quick] [--memory]   build dir: $TOVIK_BENCH_BUILD_DIR or <repo>/build-bench
# --memory runs only the whole runs and their peak memory.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${TOVIK_BENCH_BUILD_DIR:-$repo/build-bench}"
quick=0
memory_only=0
for arg in "$@"; do
    case "$arg" in
    --quick) quick=1 ;;
    --memory) memory_only=1 ;;
    *) echo "usage: bench/run.sh [--quick] [--memory]" >&2; exit 2 ;;
    esac
done
runs=$([ $quick = 1 ] && echo 3 || echo 11)

opening_title="Mivalo Opening Demo"
main_title="ぷ～ぷ～の くくれんしゅう"
reference_title="tovik bench reference"
xmessage_title="tovik bench xmessage"

# What the whole-process figures need besides the build's own packages; perf only sharpens
# the idle figure, and the sound server only makes the start as on a desktop.
packages=(xvfb xdotool x11-utils time pulseaudio linux-perf sqlite3)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -eq 0 ]; then
    echo "bench: installing ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null \
        || echo "bench: could not install ${missing[*]}" >&2
fi
for tool in Xvfb xdotool xmessage /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing (see bench/README.md)" >&2; exit 1; }
done

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel --target tovik tovik_bench tovik_lessonbench tovik_classbench tovik_xwait jingle >/dev/null
xwait="$build/bench/tovik_xwait"

# shellcheck source=tests/lib/xsession.sh
. "$repo/tests/lib/xsession.sh"
# The card's places, as the tests click them.
. "$repo/tests/lib/cardplaces.sh"
make_scratch
# The program's settings and the sound server's sockets stay inside the scratch folder.
fresh_user "$scratch"

# A sound server as on a desktop, with a sink that plays into nothing.
if command -v pulseaudio >/dev/null; then
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-level=error \
        -L "module-null-sink" -L "module-native-protocol-unix auth-anonymous=1" \
        >/dev/null 2>&1 &
fi

start_x_server bench "$scratch"
# A session bus, as on a desktop; it goes with the scratch folder.
command -v dbus-daemon >/dev/null && start_session_bus bench "$scratch"
unset WAYLAND_DISPLAY

row() { # figure program baseline target holds
    local ratio="-"
    if [ "$3" != "-" ]; then ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { if (b != 0) printf "%.4g", a / b; else print "-" }'); fi
    printf "%-56s %12s %12s %10s  %-14s %s\n" "$1" "$2" "$3" "$ratio" "$4" "$5"
}
note() { printf "  # %s\n" "$*"; }
holds() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "yes" : "NO" }'; }
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

gone() { # pid: waits until the process has left (it is not our child)
    for _ in $(seq 400); do [ -e "/proc/$1" ] || return 0; sleep 0.01; done
    return 1
}

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
if [ $memory_only = 0 ]; then
    echo "== in-process figures (tovik_bench, offscreen; baseline = literal pump-sleep-pump pacing)"
    QT_QPA_PLATFORM=offscreen "$build/bench/tovik_bench" $([ $quick = 1 ] && echo --quick) 2>/dev/null
    # The lesson's peak memory, in a process that has done nothing else.
    QT_QPA_PLATFORM=offscreen "$build/bench/tovik_bench" --lesson 2>/dev/null | grep 'peak RSS'
    echo "== きょうの くく (tovik_lessonbench: composing a lesson; simulated children)"
    "$build/bench/tovik_lessonbench" $([ $quick = 1 ] && echo --quick) || true
    echo "== 九九検定表 (tovik_classbench: a class of 40, 8 000 answers each)"
    "$build/bench/tovik_classbench" $([ $quick = 1 ] && echo --quick) 2>/dev/null || true
fi

echo
echo "== whole-process figures (Xvfb $DISPLAY; baseline = a bare Qt window)"

# Start-up: exec to the window being mapped, the median of several runs after one warm-up.
launch_times() { # titles count program...: one "<ms> <title>" line per run
    local titles="$1" count="$2"
    shift 2
    local i out ms pid title
    for i in $(seq 0 "$count"); do
        out=$(cd "$build/data" && "$xwait" launch "$titles" 20 "$@") || return 1
        read -r ms pid title <<<"$out"
        kill -KILL "$pid" 2>/dev/null || true
        gone "$pid"
        [ "$i" -gt 0 ] && echo "$ms $title"
    done
    return 0
}
if [ $memory_only = 0 ]; then
    launch_times "$opening_title|$main_title" "$runs" "$build/tovik" >"$scratch/startup"
    launch_times "$reference_title" "$runs" env QT_QPA_PLATFORM=xcb "$build/bench/tovik_bench" --reference-window >"$scratch/reference"
    launch_times "$xmessage_title" "$runs" xmessage -title "$xmessage_title" "bench" >"$scratch/xmessage"
    startup=$(cut -d' ' -f1 "$scratch/startup" | median)
    reference=$(cut -d' ' -f1 "$scratch/reference" | median)
    xmsg=$(cut -d' ' -f1 "$scratch/xmessage" | median)
    first=$(head -1 "$scratch/startup" | cut -d' ' -f2-)
    if [[ "$first" == "$opening_title"* ]]; then
        row "exec -> opening window mapped, median (ms)" "$startup" "$reference" "<= 100" "$(holds "$startup" 100)"
    else
        row "exec -> first window mapped, median (ms)" "$startup" "$reference" "<= 100" "$(holds "$startup" 100)"
        note "there is no opening window in this build: the first window was \"$first\""
    fi
    note "$runs runs: min $(cut -d' ' -f1 "$scratch/startup" | sort -g | head -1)," \
        "max $(cut -d' ' -f1 "$scratch/startup" | sort -g | tail -1) ms;" \
        "a bare Qt window $reference ms, xmessage $xmsg ms"
fi

# A whole run: opening, greeting, 10 s idle at the menu, the 1 table, a few questions, close.
# CPU share of a running process over some seconds, all its threads: perf's task clock
# where perf may attach, else the kernel's utime + stime (10 ms ticks).
cpu_share() { # pid seconds: prints "<% of a core> <wakeups>"
    local pid="$1" seconds="$2" before after
    before=$(wakeups "$pid")
    if command -v perf >/dev/null && perf stat -x, -e task-clock -p "$pid" -o "$scratch/perf" -- sleep "$seconds" 2>/dev/null \
        && grep -q task-clock "$scratch/perf"; then
        after=$(wakeups "$pid")
        awk -F, -v s="$seconds" -v w=$((after - before)) '/task-clock/ { ms = ($1 ~ /^[0-9.]+$/) ? $1 : 0; printf "%.3f %d\n", ms / 1000 / s * 100, w }' "$scratch/perf"
        return
    fi
    local t0 t1
    t0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    sleep "$seconds"
    t1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    after=$(wakeups "$pid")
    awk -v a="$t0" -v b="$t1" -v s="$seconds" -v hz="$(getconf CLK_TCK)" -v w=$((after - before)) \
        'BEGIN { printf "%.3f %d\n", (b - a) / hz / s * 100, w }'
}
wakeups() { # pid: voluntary context switches of all its threads so far
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'
}
# Types each answer with Enter, a question's length apart, then presses the finish button.
answer_then_finish() { # window answer...
    local window=$1 answer
    shift
    for answer in "$@"; do
        xdotool type --delay 50 "$answer"
        xdotool key Return
        sleep 3
    done
    xdotool mousemove --window "$window" 484 356 click 1
    sleep 2
}
whole_run() { # title program...: prints "<idle %> <wakeups> <max RSS kB> <run s>"
    local title="$1"
    shift
    local started=$SECONDS
    # A family's run keeps the record made for it.
    [ "${family:-0}" = 1 ] || rm -f "$XDG_CONFIG_HOME/Mivalo.ini" "$HOME"/.local/share/Mivalo/tovik.sqlite*
    (cd "$build/data" && exec /usr/bin/time -v -o "$scratch/time" "$@") &
    local timer=$!
    local window pid
    window=$("$xwait" wait "$title" 30)
    pid=$(pgrep -P "$timer" | head -1)
    # The greeting lasts four seconds; the menu is up after it.
    sleep 5
    local idle
    idle=$(cpu_share "$pid" 10)
    if [ "$title" = "$main_title" ]; then
        # Frame1 at (384, 176); 1のだん at (+8, +40), 57 x 25.
        xdotool mousemove --window "$window" 420 228 click 1
        # The table's nine rows and its closing words take their time, quick or not: the
        # clicks and keys that follow would otherwise go to a presentation that ignores them.
        sleep 37
        # The challenge button, then three answers, then the quit button.
        xdotool mousemove --window "$window" 480 348 click 1
        sleep 0.5
        answer_then_finish "$window" 12 7 81
        # The くくカード, the last item of the menu opened on the green background (Up from
        # none chosen picks it), and its practice with two answers, then the
        # quit button; the card stays open until the end.
        xdotool mousemove --window "$window" 300 175 click 3
        sleep 0.5
        xdotool key Up Return
        local card
        card=$("$xwait" wait "$card_title" 10) || true
        if [ -n "$card" ]; then
            sleep 1
            # shellcheck disable=SC2046
            xdotool mousemove --window "$card" $(card_practise) click 1
            sleep 0.5
            answer_then_finish "$window" 12 7
            # A timed test from the card: 2のだん's name, あがり, nine answers 1.2 s apart
            # after the 3 s start, and the result.
            # No window manager here: the card is raised by hand over the main window.
            xdotool windowraise "$card"
            sleep 0.3
            # shellcheck disable=SC2046
            xdotool mousemove --window "$card" $(card_row_name 2) click 1
            sleep 0.5
            xdotool key Down Return
            sleep 3.5
            local b
            for b in 1 2 3 4 5 6 7 8 9; do
                xdotool type --delay 40 "$((2 * b))"
                xdotool key Return
                sleep 1.2
            done
            sleep 5.5
        fi
    fi
    # A menu left open by a lost key holds the pointer and the keyboard, and with no window
    # manager to dismiss it, the close request would not reach the window.
    xdotool key Escape 2>/dev/null || true
    sleep 0.3
    "$xwait" close "$title"
    wait "$timer" || true
    if [ "$title" = "$main_title" ]; then
        cp "$XDG_CONFIG_HOME/Mivalo.ini" "$scratch/stored" 2>/dev/null
        sqlite3 "$HOME/.local/share/Mivalo/tovik.sqlite" 'SELECT count(*) FROM answer' \
            >"$scratch/recorded" 2>/dev/null || echo "?" >"$scratch/recorded"
        sqlite3 "$HOME/.local/share/Mivalo/tovik.sqlite" 'SELECT count(*) FROM test WHERE passed = 1' \
            >"$scratch/tests" 2>/dev/null || echo "?" >"$scratch/tests"
    fi
    local rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$scratch/time")
    echo "$idle $rss $((SECONDS - started))"
}
card_title=くくカード
read -r idle idle_wakeups rss seconds < <(whole_run "$main_title" "$build/tovik")
read -r ref_idle ref_wakeups ref_rss _ < <(whole_run "$reference_title" env QT_QPA_PLATFORM=xcb "$build/bench/tovik_bench" --reference-window)
row "CPU idle at the menu, 10 s (% of a core)" "$idle" "$ref_idle" "<= 0.5" "$(holds "$idle" 0.5)"
note "wakeups in the 10 s: $idle_wakeups (the bare Qt window: $ref_wakeups)"
rss_mb=$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')
ref_mb=$(awk -v k="$ref_rss" 'BEGIN { printf "%.1f", k / 1024 }')
row "peak RSS of a whole run (MB)" "$rss_mb" "$ref_mb" "<= 50" "$(holds "$rss_mb" 50)"
stored=$([ -s "$scratch/stored" ] && echo "stored the settings" || echo "did NOT store the settings")
note "the whole run took $seconds s (opening, greeting, idle, table, challenge, くくカード, practice and a timed test, farewell);" \
    "the farewell $stored; the record holds $(cat "$scratch/recorded") of the 14 answers and $(cat "$scratch/tests") of the 1 passed test"

# The same run for a family of four whose record holds 100 000 answers, dealt to them in
# turn; the second child answers and opens the card. The program makes the record first.
rm -f "$XDG_CONFIG_HOME/Mivalo.ini" "$HOME"/.local/share/Mivalo/tovik.sqlite*
(cd "$build/data" && exec "$build/tovik") >/dev/null 2>&1 &
maker=$!
"$xwait" wait "$main_title" 30 >/dev/null
"$xwait" close "$main_title"
wait "$maker" || true
sqlite3 "$HOME/.local/share/Mivalo/tovik.sqlite" "
    UPDATE child SET name = 'ゆい' WHERE id = 1;
    INSERT INTO child (name) VALUES ('けん'), ('はな'), ('りく');
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)
    INSERT INTO answer (answered_at, a, b, typed, value, correct, ms, child)
        SELECT strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i * 52) || ' seconds'),
               i % 9 + 1, i / 9 % 9 + 1, '1', 1, i % 5 <> 0, 800 + i % 8000, i % 4 + 1 FROM n;"
printf '[Tovik]\nChild=" 2"\n' >"$XDG_CONFIG_HOME/Mivalo.ini"
card_title="けんの くくカード"
read -r _ _ family_rss family_seconds < <(family=1 whole_run "$main_title" "$build/tovik")
family_mb=$(awk -v k="$family_rss" 'BEGIN { printf "%.1f", k / 1024 }')
row "peak RSS of a family's whole run (MB)" "$family_mb" "$ref_mb" "<= 50" "$(holds "$family_mb" 50)"
note "four children, 100 000 answers in the record, the second child's run took $family_seconds s;" \
    "the record holds $(cat "$scratch/recorded") answers afterwards"
