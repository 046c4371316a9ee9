#!/usr/bin/env bash
# A school's year on a PostgreSQL server of the bench's own (tests/lib/pgserver.sh): 600
# children, 7 million answers, a test every 150 answers; then tovik_schoolbench's figures.
#   bench/school.sh [--quick]     --quick: a tenth of the answers and shorter runs
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${TOVIK_BENCH_BUILD_DIR:-$repo/build-bench}"
quick=()
answers=7000000
[ "${1:-}" = --quick ] && { quick=(--quick); answers=700000; }

. "$repo/tests/lib/pgserver.sh"
pg_available || { echo "bench: postgresql 15 is not installed (apt install postgresql)" >&2; exit 1; }
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel --target tovik tovik_schoolbench >/dev/null

scratch=$(mktemp -d)
trap 'pg_stop; rm -rf "$scratch"' EXIT
pg_make "$scratch/pg"
# A school's server keeps its answers on the disk: the bench's too.
sed -i '/^fsync = off/d; /^full_page_writes = off/d' "$PG_DIR/data/postgresql.conf"
echo "shared_buffers = 512MB" >>"$PG_DIR/data/postgresql.conf"
pg_start
pg_sql "CREATE DATABASE school"
uri=$(pg_socket_uri school)
"$build/tovik" --setup-school "$uri" 2>/dev/null

started=$(date +%s)
pg_sql "
INSERT INTO child (name) SELECT 'child ' || n FROM generate_series(2, 600) AS n;
-- A class of 40 among them.
INSERT INTO class (name) VALUES ('2-1');
UPDATE child SET class = 1, class_number = id - 1 WHERE id BETWEEN 2 AND 41;
-- A school year, 200 days, answers in order of time; child by child as lessons are.
INSERT INTO answer (id, child, answered_at, a, b, typed, value, correct, ms, computer)
SELECT gen_random_uuid(), 1 + (n / 40) % 600,
       timestamptz '2026-04-06 00:00+09' + (n::float8 / $answers * 200) * interval '1 day',
       1 + n % 9, 1 + (n / 9) % 9, '12', 12, (n % 7 <> 0)::int, 1000 + n % 4000,
       'room/' || (n / 40) % 30
FROM generate_series(0, $answers - 1) AS n;
INSERT INTO test (id, child, taken_at, tbl, kind, ms, right_count, asked, finished, passed,
                  gold, limit_ms, computer)
SELECT gen_random_uuid(), 1 + n % 600,
       timestamptz '2026-04-06 00:00+09' + (n::float8 / ($answers / 150) * 200) * interval '1 day',
       1 + n % 9, (ARRAY['agari','sagari','barabara'])[1 + n % 3], 20000 + n % 20000, 9, 9, 1,
       (n % 3 <> 0)::int, (n % 5 = 0)::int, 30000, 'room/' || n % 30
FROM generate_series(0, $answers / 150 - 1) AS n;" school >/dev/null
pg_sql "VACUUM ANALYZE" school
echo "the year: $(pg_sql 'SELECT count(*) FROM answer' school) answers, $(pg_sql 'SELECT count(*) FROM test' school) tests, $(pg_sql 'SELECT count(*) FROM child' school) children, filled in $(( $(date +%s) - started )) s, $(pg_sql "SELECT pg_size_pretty(pg_database_size('school'))") on the disk"

TOVIK_RECORD=$uri "$build/bench/tovik_schoolbench" "${quick[@]}"
