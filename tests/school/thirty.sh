#!/usr/bin/env bash
# Thirty computers started at once against an empty database: the schema is made once, by
# one of them, and all thirty record.
#   thirty.sh CLIENT TOVIK
. "$(dirname "$0")/common.sh" "$@"

pg_sql "CREATE DATABASE school"
export TOVIK_RECORD=$(pg_socket_uri school)
pids=()
for n in $(seq 1 30); do
    copy "c$n" answer 5 0 "c$n" >/dev/null 2>"$scratch/c$n.err" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
check "all thirty ended well" same "$status" 0
check "each step of the schema was made once, by one computer" same \
    "$(pg_sql 'SELECT count(*) = max(version) AND count(DISTINCT version) = count(*), count(DISTINCT made_by) FROM record_version' school)" $'t\t1'
check "all thirty recorded their answers" same \
    "$(pg_sql 'SELECT count(*), count(DISTINCT computer) FROM answer' school)" $'150\t30'
left=0
for n in $(seq 1 30); do
    kept=$(queued "c$n")
    [ "$kept" -eq 0 ] || { echo "c$n still holds $kept:" >&2; cat "$scratch/c$n.err" >&2; }
    left=$((left + kept))
done
check "nothing is left in the queues" same "$left" 0
finish
