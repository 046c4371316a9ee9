# A PostgreSQL 15 server of a test's own: made with initdb in a scratch folder, listening on
# a Unix socket there and on a loopback port, started and stopped by the test. Run as root,
# the server runs as the user postgres, which will not run as root.
#
#   . tests/lib/pgserver.sh
#   pg_available || exit 77          # skipped where postgresql is not installed
#   pg_make "$scratch/pg"            # initdb; sets PG_DIR, PG_PORT, PG_SOCKET
#   pg_start; pg_sql 'SELECT 1'; pg_stop_hard; pg_start; pg_stop
#
# Over the socket anyone is trusted as any user; over the port a password is asked
# (scram-sha-256), so a test can check both libpq's ~/.pgpass and a refused password.

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}

pg_available() {
    [ -x "$PG_BIN/initdb" ] && [ -x "$PG_BIN/pg_ctl" ] && command -v psql >/dev/null
}

pg_as_owner() { # command...: as the server's owner
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

pg_free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

pg_make() { # folder
    PG_DIR=$1
    PG_SOCKET=$PG_DIR/socket
    mkdir -p "$PG_DIR/data" "$PG_SOCKET"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R postgres "$PG_DIR"
        # The folders above it must let the server in.
        local up=$PG_DIR
        while up=$(dirname "$up") && [ "$up" != / ]; do chmod o+x "$up" 2>/dev/null || true; done
    fi
    PG_PORT=$(pg_free_port)
    pg_as_owner "$PG_BIN/initdb" -D "$PG_DIR/data" -U postgres -E UTF8 --locale=C --no-sync \
        --auth-local=trust --auth-host=scram-sha-256 >"$PG_DIR/initdb.log" 2>&1 ||
        { cat "$PG_DIR/initdb.log" >&2; return 1; }
    cat >>"$PG_DIR/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $PG_PORT
unix_socket_directories = '$PG_SOCKET'
max_connections = 200
fsync = off
full_page_writes = off
CONF
    export PG_DIR PG_PORT PG_SOCKET
}

pg_start() {
    pg_as_owner "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 60 start \
        >/dev/null || { tail -20 "$PG_DIR/server.log" >&2; return 1; }
}

pg_stop() {
    pg_as_owner "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
}

# As a power cut would leave it: no checkpoint, connections dropped mid-transaction.
pg_stop_hard() {
    pg_as_owner "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
}

pg_sql() { # sql [database]: the rows, unaligned, tab between columns
    psql -X -q -A -t -F $'\t' -v ON_ERROR_STOP=1 -h "$PG_SOCKET" -p "$PG_PORT" -U postgres \
        -d "${2:-postgres}" -c "$1"
}

# The address of a database over the socket (trusted) or over the port (password asked).
pg_socket_uri() { # database [user]
    echo "postgresql://${2:-postgres}@/$1?host=$PG_SOCKET&port=$PG_PORT"
}
pg_port_uri() { # database [user]
    echo "postgresql://${2:-postgres}@127.0.0.1:$PG_PORT/$1"
}
