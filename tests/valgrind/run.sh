#!/usr/bin/env bash
# The program under valgrind's memcheck: a whole scripted visit inside the test process
# (the opening, the menu, a table, a challenge, the goodbye) with a stretch of random use,
# then the real program on a virtual X server, started, greeted and closed. Any memcheck
# error or definite leak of the program's own fails it.
#   tests/valgrind/run.sh [BUILD_DIR]     a built tree, default build/; about a minute
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
for tool in valgrind Xvfb openbox wmctrl xdotool; do
    command -v "$tool" >/dev/null || { echo "valgrind: $tool is not installed" >&2; exit 1; }
done
for file in "$build/tovik" "$build/tests/tst_monkey"; do
    [ -x "$file" ] || { echo "valgrind: build $file first" >&2; exit 1; }
done

scratch=$(mktemp -d)
cleanup() {
    local pids
    pids=$(jobs -p)
    [ -n "$pids" ] && kill $pids 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

memcheck=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=full
    --show-leak-kinds=definite --errors-for-leak-kinds=definite --num-callers=30
    --child-silent-after-fork=yes --track-origins=yes --suppressions="$here/system.supp")

echo "valgrind: the scripted visit and random use, in the test process"
(
    export QT_QPA_PLATFORM=offscreen TOVIK_SOURCE_DIR="$root" TOVIK_DATA_DIR="$build/data"
    export TOVIK_MONKEY_STEPS=300 XDG_CONFIG_HOME="$scratch/config-tests"
    "${memcheck[@]}" "$build/tests/tst_monkey" scriptedSession "randomUse:seed 1"
) >"$scratch/tests.log" 2>&1 || {
    cat "$scratch/tests.log" >&2
    echo "valgrind: FAIL in the test process" >&2
    exit 1
}
grep -E 'Totals|ERROR SUMMARY' "$scratch/tests.log"

echo "valgrind: the program itself, from the opening to the goodbye"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=:$(tr -dc 0-9 <"$scratch/display")
openbox >"$scratch/openbox.log" 2>&1 &
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
(cd "$build/data" && exec "${memcheck[@]}" "$build/tovik") >"$scratch/program.log" 2>&1 &
program=$!
wid=$(timeout 180 xdotool search --sync --onlyvisible --name '^ぷ～ぷ～の くくれんしゅう$' | head -1 || true)
if [ -z "$wid" ]; then
    cat "$scratch/program.log" >&2
    echo "valgrind: FAIL the main window never showed" >&2
    exit 1
fi
# Into the greeting, then the close button.
sleep 2
wmctrl -i -c "$wid"
status=0
wait "$program" || status=$?
grep -E 'ERROR SUMMARY' "$scratch/program.log"
if [ "$status" -ne 0 ] || [ ! -f "$XDG_CONFIG_HOME/Mivalo.ini" ]; then
    cat "$scratch/program.log" >&2
    echo "valgrind: FAIL the program ended with status $status" >&2
    exit 1
fi
echo "valgrind: clean"
