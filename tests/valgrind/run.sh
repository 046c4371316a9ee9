#!/usr/bin/env bash
# The program under valgrind's memcheck: a whole scripted visit inside the test process
# (the opening, the menu, a table, a challenge, the goodbye) with a stretch of random use,
# then the real program on a virtual X server, started, greeted and closed. Any memcheck
# error or definite leak of the program's own fails it.
#   tests/valgrind/run.sh [BUILD_DIR]     a built tree, default build/; about a minute
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/lib/xsession.sh
. "$here/../lib/xsession.sh"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
for tool in valgrind Xvfb dbus-daemon openbox wmctrl xdotool; do
    command -v "$tool" >/dev/null || { echo "valgrind: $tool is not installed" >&2; exit 1; }
done
for file in "$build/tovik" "$build/tests/tst_monkey"; do
    [ -x "$file" ] || { echo "valgrind: build $file first" >&2; exit 1; }
done

make_scratch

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
start_x_server valgrind "$scratch"
start_window_manager valgrind "$scratch"
fresh_user "$scratch"
start_session_bus valgrind "$scratch"
(cd "$build/data" && exec "${memcheck[@]}" "$build/tovik") >"$scratch/program.log" 2>&1 &
program=$!
wid=$(visible_window 180 --name '^ぷ～ぷ～の くくれんしゅう$' || true)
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
