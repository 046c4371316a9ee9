#!/usr/bin/env bash
# The 九九検定表 figured on the school's server: the same, row for row, as the class's rows
# copied from it (tovik_sheetcompare), with answers waiting in a computer's queue and some
# both there and on the server; then through the program's own record, and while the server
# is away.
#   sheet.sh SHEETCOMPARE TOVIK
. "$(dirname "$0")/common.sh" "$@"

pg_sql "CREATE DATABASE school"
"$tovik" --setup-school "$(pg_socket_uri school)" 2>/dev/null
pg_sql "CREATE ROLE pupil LOGIN IN ROLE tovik_computer"
# Summer time ends in the week compared.
export TZ=Europe/Berlin
mkdir -p "$scratch/queue"
compared=$(copy room compare "$(pg_socket_uri school)" "$scratch/queue") || failures=$((failures + 1))
echo "$compared"
sheet=$(grep '^sheet ' <<<"$compared" || true)
check "the comparison gave its sheet" has "$sheet" "sheet "

export TOVIK_RECORD=$(pg_socket_uri school pupil)
check "the program's record reads the same sheet" same "$(copy teacher program 2>/dev/null)" "$sheet"
pg_stop
check "while the server is away the sheet is not there" same "$(copy teacher program 2>/dev/null)" "unavailable, 0 rows"
pg_start
check "and is again once it is back" same "$(copy teacher program 2>/dev/null)" "$sheet"
finish
