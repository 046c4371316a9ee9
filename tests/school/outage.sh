#!/usr/bin/env bash
# Two computers of one room answer for the same child at once; the server is stopped hard
# in the middle, more answers are given while it is away, and it is started again: every
# answer is on the server exactly once, by count and by id, both queues are empty and both
# cards show them all.
#   outage.sh CLIENT TOVIK
. "$(dirname "$0")/common.sh" "$@"

pg_sql "CREATE DATABASE school"
export TOVIK_RECORD=$(pg_socket_uri school)

copy a answer 300 10 a >"$scratch/a.out" 2>"$scratch/a.err" &
first=$!
copy b answer 300 10 b >"$scratch/b.out" 2>"$scratch/b.err" &
second=$!
sleep 1.5
pg_stop_hard
wait "$first" "$second"
check "each copy went on answering while the server was away" \
    has "$(cat "$scratch/a.out" "$scratch/b.out")" "answered 300"
check "the copies said the server was away" has "$(cat "$scratch/a.err")" "school's record at"

copy a answer 50 0 a2 >/dev/null 2>&1
copy b lesson 40 b2 >/dev/null 2>&1
copy b test 7 b3 >/dev/null 2>&1
waiting_ids=$(sqlite3 "$(queue_of a)" 'SELECT id FROM answer'; sqlite3 "$(queue_of b)" 'SELECT id FROM answer')
waiting=$(echo "$waiting_ids" | grep -c . || true)
check "answers wait in the queues while the server is away (at least the 90 given then)" \
    test "$waiting" -ge 90

pg_start
check "computer a sends what it holds once the server is back" copy a drain 60
check "computer b sends what it holds once the server is back" copy b drain 60
check "every answer is on the server once" same "$(pg_sql 'SELECT count(*), count(DISTINCT id) FROM answer' school)" $'699\t699'
check "each computer's answers, each once" same \
    "$(pg_sql "SELECT count(DISTINCT typed) FROM answer" school)" 699
ids=$(echo "$waiting_ids" | sed "s/.*/'&'/" | paste -sd,)
check "the answers that waited are there by their ids, each once" same \
    "$(pg_sql "SELECT count(*) FROM answer WHERE id IN ($ids)" school)" "$waiting"
check "the lesson is there with its 40 answers" same \
    "$(pg_sql 'SELECT count(*) FROM answer JOIN lesson ON lesson.id = answer.run' school)" 40
check "the test is there with its 9 answers" same \
    "$(pg_sql 'SELECT test.tbl, count(*) FROM answer JOIN test ON test.id = answer.run GROUP BY test.tbl' school)" $'7\t9'
check "queue a is empty" same "$(queued a)" 0
check "queue b is empty" same "$(queued b)" 0
check "computer a's card shows both computers' answers, and the lesson reads them all" has \
    "$(copy a card 2>/dev/null)" "asked=699 today=699 history=699 passed=1 "
check "computer b's card shows them too" has "$(copy b card 2>/dev/null)" "asked=699 today=699 history=699 passed=1 "
check "the teacher's view of the link: reached, nothing waiting, two computers" has \
    "$(copy a status 2>/dev/null)" "reachable=1 waiting=0 computers=2 problem="
check "the server knows both computers, with nothing left to send" same \
    "$(pg_sql 'SELECT count(*), sum(queued) FROM computer' school)" $'2\t0'
finish
