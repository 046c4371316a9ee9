#!/usr/bin/env bash
# What goes wrong in a school: a wrong address, a refused password, a server of a newer
# tovik, connections dropped in the middle of sending; and the two roles. Each trouble is
# said in words, the answers go on into the computer's queue, and none is lost.
#   badinput.sh CLIENT TOVIK
. "$(dirname "$0")/common.sh" "$@"

as_role() { # role sql: psql as that role over the socket; its output and errors
    psql -X -q -A -t -v ON_ERROR_STOP=1 -h "$PG_SOCKET" -p "$PG_PORT" -U "$1" -d school -c "$2" 2>&1
}

pg_sql "CREATE DATABASE school"
check "the setup makes the schema and the roles" "$tovik" --setup-school "$(pg_socket_uri school)"
check "the setup run again changes nothing and succeeds" "$tovik" --setup-school "$(pg_socket_uri school)"
pg_sql "CREATE ROLE pupil LOGIN PASSWORD 'secret' IN ROLE tovik_computer; CREATE ROLE sensei LOGIN IN ROLE tovik_teacher"

# A wrong address: said, and the answers wait; the card shows them from the queue.
export TOVIK_RECORD='postgresql://postgres@127.0.0.1:notaport/school'
said=$(copy wrong status 2>&1)
check "a wrong address is said in words" has "$said" "is not an address"
check "and told apart as such for the teacher's page" has "$said" "kind=wrong-address"
copy wrong answer 3 0 wrong >/dev/null 2>&1
check "the answers given meanwhile wait in the queue" same "$(queued wrong)" 3
check "and the card shows them" has "$(copy wrong card 2>/dev/null)" "asked=3 "
export TOVIK_RECORD='postgresql://postgres:secret@127.0.0.1/school'
said=$(copy wrong status 2>&1)
check "a password in the address is refused, not used" has "$said" "~/.pgpass"
check "told apart as a password in the address" has "$said" "kind=password-in-address"
check "and never repeated" bash -c '! grep -q secret <<<"$1"' - "$said"

# A refused password over the port, then the right one from ~/.pgpass.
export TOVIK_RECORD=$(pg_port_uri school pupil)
said=$(copy room status 2>&1)
check "a missing password is said" has "$said" "password"
check "as a login refused" has "$said" "kind=login-refused"
copy room answer 4 0 room >/dev/null 2>&1
check "the answers wait meanwhile" same "$(queued room)" 4
echo "127.0.0.1:$PG_PORT:school:pupil:wrong" >"$scratch/room/home/.pgpass"
chmod 600 "$scratch/room/home/.pgpass"
said=$(copy room status 2>&1)
check "a refused password is said" has "$said" "password authentication failed"
check "as a login refused" has "$said" "kind=login-refused"
echo "127.0.0.1:$PG_PORT:school:pupil:secret" >"$scratch/room/home/.pgpass"
check "with the password in ~/.pgpass the computer's role sends them" copy room drain 30
check "all four are on the server" same "$(pg_sql "SELECT count(*) FROM answer WHERE typed LIKE 'room-%'" school)" 4

export TOVIK_RECORD="$(pg_port_uri school pupil)?sslmode=require"
check "TLS asked for reaches libpq, which finds the server without it" has \
    "$(copy room status 2>&1)" "SSL"

# A login without either role: the server refuses the rows, and says so.
pg_sql "CREATE ROLE stranger LOGIN"
export TOVIK_RECORD=$(pg_socket_uri school stranger)
copy stranger answer 2 0 stranger >/dev/null 2>"$scratch/stranger.err"
check "a login without the computers' role cannot use the record, and says so" has \
    "$(cat "$scratch/stranger.err")" "permission denied for table record_version"
check "its answers wait" same "$(queued stranger)" 2
check "told apart as a right the login lacks" has "$(copy stranger status 2>/dev/null)" "kind=not-permitted"

# The roles: the computers add and read, the teacher keeps the roster.
check "the computers' role reads the class" same "$(as_role pupil 'SELECT count(*) FROM child')" 1
check "the computers' role may not change the roster" has \
    "$(as_role pupil "INSERT INTO child (name) VALUES ('はなこ')")" "permission denied"
check "the computers' role may not delete an answer" has \
    "$(as_role pupil 'DELETE FROM answer')" "permission denied"
check "the computers' role may not change an answer" has \
    "$(as_role pupil 'UPDATE answer SET correct = 1')" "permission denied"
check "the teacher's role adds a child" same \
    "$(as_role sensei "INSERT INTO child (name) VALUES ('はなこ') RETURNING name")" "はなこ"
check "the teacher's role removes an answer" same \
    "$(as_role sensei "DELETE FROM answer WHERE typed = 'room-1' RETURNING typed")" "room-1"

# The roster through the program's own record: a computer's role is refused and says so,
# the teacher's keeps it, and every computer reads the class it keeps.
check "a computer may not add a child, and says so" has \
    "$(TOVIK_RECORD=$(pg_socket_uri school pupil) copy room add-child たろう 2>&1)" \
    "cannot add a child in the school's record (ERROR: permission denied for table child"
export TOVIK_RECORD=$(pg_socket_uri school sensei)
added=$(copy teacher add-child たろう 2>/dev/null)
check "the teacher adds one" has "$added" "done "
taro=${added#done }
check "one name is one child" has "$(copy teacher add-child たろう 2>/dev/null)" "duplicate"
check "the teacher renames a child" same "$(copy teacher rename-child "$taro" じろう 2>/dev/null)" done
check "the teacher sets a child's limit, read back" same "$(copy teacher limit "$taro" 45000 2>/dev/null)" "done 45000"
check "a computer reads the class as the teacher left it" has \
    "$(TOVIK_RECORD=$(pg_socket_uri school pupil) copy room children 2>/dev/null)" "$taro じろう"
pg_stop
TOVIK_RECORD=$(pg_socket_uri school pupil) TOVIK_CLIENT_CHILD=$taro copy fresh answer 3 0 fresh \
    >/dev/null 2>&1
pg_start
TOVIK_RECORD=$(pg_socket_uri school pupil) copy fresh drain 30 >/dev/null 2>&1
check "a new computer started while the server is away records for the child it was given" \
    same "$(pg_sql "SELECT DISTINCT child FROM answer WHERE typed LIKE 'fresh-%'" school)" "$taro"
TOVIK_RECORD=$(pg_socket_uri school pupil) copy room answer 2 0 gone >/dev/null 2>&1
pg_sql "UPDATE answer SET child = $taro WHERE typed LIKE 'gone-%'" school
check "the teacher removes a child" same "$(copy teacher remove-child "$taro" 2>/dev/null)" done
check "with the child's answers" same "$(pg_sql "SELECT count(*) FROM answer WHERE child = $taro" school)" 0
check "a child the class does not have is not found" same "$(copy teacher remove-child 999 2>/dev/null)" not-found

# A server of a newer tovik: said, nothing written to it, the answers wait.
pg_sql "CREATE DATABASE newer"
pg_sql "CREATE TABLE record_version (version integer PRIMARY KEY, made_at timestamptz NOT NULL DEFAULT now(), made_by text NOT NULL); INSERT INTO record_version (version, made_by) VALUES (99, 'later')" newer
export TOVIK_RECORD=$(pg_socket_uri newer)
copy late answer 3 0 late >/dev/null 2>"$scratch/late.err"
check "a newer server is said in words" has "$(cat "$scratch/late.err")" "made by a newer tovik (version 99"
check "nothing is written to it" same "$(pg_sql "SELECT string_agg(tablename, ',') FROM pg_tables WHERE schemaname = 'public'" newer)" record_version
check "the answers wait in the queue" same "$(queued late)" 3
check "told apart as a newer server" has "$(copy late status 2>/dev/null)" "kind=newer-server"

# Connections dropped in the middle of sending: 3000 answers queued while the server is
# away, sent while their connections are cut again and again.
export TOVIK_RECORD=$(pg_socket_uri school)
pg_stop
copy cut answer 3000 0 cut >/dev/null 2>&1
check "3000 answers wait while the server is away" same "$(queued cut)" 3000
pg_start
copy cut drain 90 >"$scratch/cut.out" 2>"$scratch/cut.err" &
drain=$!
for _ in $(seq 1 60); do
    pg_sql "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = 'tovik-sender'" >/dev/null 2>&1 || true
    sleep 0.05
done
check "they are all sent in the end" wait "$drain"
check "the cut connections were said" has "$(cat "$scratch/cut.err")" "was lost while sending"
check "each of the 3000 is on the server once" same \
    "$(pg_sql "SELECT count(*), count(DISTINCT id), count(DISTINCT typed) FROM answer WHERE typed LIKE 'cut-%'" school)" \
    $'3000\t3000\t3000'
check "the queue is empty" same "$(queued cut)" 0
finish
