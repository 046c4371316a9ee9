#!/usr/bin/env bash
# A Japanese desktop's input method, really running and turned on: fcitx5 with Mozc,
# active from the start (Mozc begins in hiragana mode), the program talking to it through
# fcitx5's Qt module, under openbox with a session bus of its own. A child who types 12
# and one Return in the challenge has answered 12, as with no input method at all.
#
# Mozc refuses to run as root; as root the test runs as nobody in a scratch folder of its
# own.
#
#   inputmethod.sh TOVIK DATA_DIR
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"

tovik=$(realpath "$1")
data=$(realpath "$2")
title='^ぷ～ぷ～の くくれんしゅう$'
mozc_server=/usr/lib/mozc/mozc_server
qt_module=$(find /usr/lib/*/qt6/plugins/platforminputcontexts -name 'libfcitx5platforminputcontextplugin.so' \
    2>/dev/null | head -1 || true)

skip_unless_installed inputmethod Xvfb dbus-daemon dbus-send xdotool openbox wmctrl sqlite3 fcitx5
if [ ! -x "$mozc_server" ] || [ -z "$qt_module" ]; then
    echo "inputmethod: fcitx5-mozc or fcitx5-frontend-qt6 is not installed; skipped" \
        "(./tovik.sh test installs them)" >&2
    exit 77
fi

if [ "$(id -u)" = 0 ]; then
    skip_unless_installed inputmethod setpriv
    home=$(mktemp -d)
    chown nobody "$home"
    status=0
    setpriv --reuid=nobody --regid=nogroup --clear-groups env TMPDIR="$home" \
        "$(realpath "${BASH_SOURCE[0]}")" "$tovik" "$data" || status=$?
    rm -rf "$home"
    exit "$status"
fi

# Mozc's server leaves its parent to run on its own: those of this test's user are found
# by the settings folder they were given, and ended with the test.
own_mozc_servers() {
    local pid
    for pid in $(pgrep -u "$(id -u)" -f "^$mozc_server" || true); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" &&
            echo "$pid"
    done
}
finish() {
    local servers
    servers=$(own_mozc_servers)
    # shellcheck disable=SC2086 # one pid a word
    [ -z "$servers" ] || kill $servers 2>/dev/null || true
    remove_scratch
}

make_scratch
trap finish EXIT
start_test_session inputmethod timeout 120
give_up() { give_up_with_logs 30 "$1"; }

# Mozc is the group's input method and every window starts with it turned on.
mkdir -p "$XDG_CONFIG_HOME/fcitx5"
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
cat >"$XDG_CONFIG_HOME/fcitx5/config" <<'EOF'
[Behavior]
ActiveByDefault=True
ShareInputState=No
EOF
export XMODIFIERS=@im=fcitx QT_IM_MODULE=fcitx GTK_IM_MODULE=fcitx

fcitx() { # method: fcitx5's answer
    dbus-send --session --print-reply --reply-timeout=3000 --dest=org.fcitx.Fcitx5 /controller \
        "org.fcitx.Fcitx.Controller1.$1" 2>/dev/null | sed -n '2,$p' | sed 's/^ *//'
}
has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

fcitx5 --disable=wayland,waylandim >"$scratch/fcitx5.log" 2>&1 &
for _ in $(seq 100); do
    has_owner org.fcitx.Fcitx5 && break
    sleep 0.1
done
has_owner org.fcitx.Fcitx5 || give_up "fcitx5 did not start"

(cd "$data" && exec "$tovik") >"$scratch/tovik.log" 2>&1 &
tovik_pid=$!
main=$(window_of "$tovik_pid" "$title")
[ -n "$main" ] || give_up "no main window"
sleep 5

# The challenge; its question waits with the answer box focused.
xdotool mousemove --window "$main" 480 348 click 1
sleep 1.5
contexts=$(fcitx DebugInfo)
check "the program talks to fcitx5 through its Qt module" \
    grep -q 'program:tovik frontend:dbus' <<<"$contexts"
# fcitx5 starts it once Mozc is turned on for a window.
check "Mozc's server runs for this user" test -n "$(own_mozc_servers)"

xdotool type --delay 80 12
xdotool key Return
# Judged: right or wrong, the answer goes to the record; the next question follows.
sleep 3.5
wmctrl -i -c "$main"
timeout 10 tail --pid="$tovik_pid" -f /dev/null || true
record=$HOME/.local/share/Mivalo/tovik.sqlite
answers=$(sqlite3 "$record" "SELECT typed || '=' || value FROM answer" 2>/dev/null | tr '\n' ' ' || true)
say "answers in the record: ${answers:-none}"
check "12 and one Return answer 12" test "$answers" = '12=12 '

if [ "$failures" -ne 0 ]; then
    give_up "$failures checks"
fi
say "all checks passed"
