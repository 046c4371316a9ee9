#!/usr/bin/env bash
# The child's small mark and the teacher's page (tst_schoolpages, in process) against a
# server of the test's own: the computer's login owns the databases, one of them made by a
# newer tovik. The test stops and starts the server itself through lib/pgserver.sh.
#   pages.sh TEST
. "$(dirname "$0")/common.sh" "$1" ""

pg_sql "CREATE ROLE pupil LOGIN PASSWORD 'secret'"
pg_sql "CREATE DATABASE school OWNER pupil"
pg_sql "CREATE DATABASE newer OWNER pupil"
pg_sql "CREATE TABLE record_version (version integer PRIMARY KEY, made_at timestamptz NOT NULL DEFAULT now(), made_by text NOT NULL); INSERT INTO record_version (version, made_by) VALUES (99, 'later'); ALTER TABLE record_version OWNER TO pupil" newer
export PG_BIN PG_DIR PG_PORT PG_SOCKET
"$client"
