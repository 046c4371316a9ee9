# What the school's tests share: a server of their own and copies of the program's record,
# each with a home of its own, as on the computers of one room.
#   . common.sh CLIENT TOVIK
set -euo pipefail
client=$1
tovik=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../lib/pgserver.sh"
if ! pg_available; then
    echo "SKIP: postgresql 15 is not installed (./tovik.sh test installs it)"
    exit 77
fi
scratch=$(mktemp -d)
cleanup() { pg_stop; rm -rf "$scratch"; }
trap cleanup EXIT
pg_make "$scratch/pg"
pg_start

failures=0
check() { # description command...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
same() { [ "$1" = "$2" ] || { echo "  got '$1', expected '$2'" >&2; return 1; }; }
has() { case $1 in *"$2"*) ;; *) echo "  '$1' does not say '$2'" >&2; return 1 ;; esac; }

# copy NAME command...: the client as the computer NAME, with the record TOVIK_RECORD names
copy() {
    local name=$1
    shift
    mkdir -p "$scratch/$name/home"
    env HOME="$scratch/$name/home" XDG_DATA_HOME="$scratch/$name/home/.local/share" \
        XDG_CONFIG_HOME="$scratch/$name/home/.config" XDG_CONFIG_DIRS="$scratch/$name/etc" \
        "$client" "$@"
}
queue_of() { echo "$scratch/$1/home/.local/share/Mivalo/tovik-queue.sqlite"; }
queued() { sqlite3 "$(queue_of "$1")" 'SELECT (SELECT count(*) FROM answer) + (SELECT count(*) FROM test) + (SELECT count(*) FROM lesson)'; }
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures checks failed; the server's log:" >&2
        tail -30 "$PG_DIR/server.log" >&2
        exit 1
    fi
    echo "all passed"
}
