#!/usr/bin/env bash
# The teacher's own login on a school's server of the test's own: the computers' role pupil
# (its password in the test's ~/.pgpass, PGPASSFILE), the teachers sensei (a password typed)
# and suzuki (hers in ~/.pgpass), driven through the teacher's page by tst_teacherrole.
#   teacher.sh TST_TEACHERROLE TOVIK
. "$(dirname "$0")/common.sh" "$@"

pg_sql "CREATE DATABASE school"
"$tovik" --setup-school "$(pg_socket_uri school)" 2>/dev/null
pg_sql "CREATE ROLE pupil LOGIN PASSWORD 'tsukue' IN ROLE tovik_computer;
        CREATE ROLE sensei LOGIN PASSWORD 'kokuban' IN ROLE tovik_teacher;
        CREATE ROLE suzuki LOGIN PASSWORD 'kokuban2' IN ROLE tovik_teacher"
printf '127.0.0.1:%s:school:pupil:tsukue\n127.0.0.1:%s:school:suzuki:kokuban2\n' \
    "$PG_PORT" "$PG_PORT" >"$scratch/pgpass"
chmod 600 "$scratch/pgpass"

check "the teacher's page, signed in and not, and the class's answers" \
    env PGPASSFILE="$scratch/pgpass" HOME="$scratch" TOVIK_TEST_SCHOOL="$(pg_port_uri school pupil)" \
    TOVIK_TEST_SCHOOL_ADMIN="$(pg_socket_uri school)" "$client"
check "the password typed is in nothing the server logged" \
    bash -c "! grep -q kokuban '$PG_DIR/server.log'"
finish
