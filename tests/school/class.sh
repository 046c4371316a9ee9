#!/usr/bin/env bash
# A school's class on its server: the teacher's role brings the class list in, the
# computers' role is refused; a child of the class answers and passes a test on one
# computer while another computer's answers wait in its queue, and the 九九検定表 written
# from a third shows both.
#   class.sh CLIENT TOVIK
. "$(dirname "$0")/common.sh" "$@"

pg_sql "CREATE DATABASE school"
"$tovik" --setup-school "$(pg_socket_uri school)" 2>/dev/null
pg_sql "CREATE ROLE pupil LOGIN IN ROLE tovik_computer; CREATE ROLE sensei LOGIN IN ROLE tovik_teacher"
{
    printf '出席番号,氏名,ふりがな\r\n'
    for n in $(seq 1 5); do printf '%d,さくら%d,さくら\r\n' "$n" "$n"; done
} >"$scratch/2-1.csv"
teacher() { # tovik's arguments: as the teacher, from a home of the teacher's own
    mkdir -p "$scratch/teacher"
    env HOME="$scratch/teacher" XDG_DATA_HOME="$scratch/teacher/data" \
        XDG_CONFIG_HOME="$scratch/teacher/config" TOVIK_RECORD="$(pg_socket_uri school sensei)" \
        "$tovik" "$@"
}

refused=$(env HOME="$scratch/teacher" XDG_DATA_HOME="$scratch/room" \
    TOVIK_RECORD="$(pg_socket_uri school pupil)" "$tovik" --import-roster "$scratch/2-1.csv" \
    --class 2-1 2>&1 || true)
check "a computer may not bring a class list in, and says why" has "$refused" "permission denied for table class"
check "nothing came in" same "$(pg_sql 'SELECT count(*) FROM class' school)" 0
check "the teacher brings it in" has "$(teacher --import-roster "$scratch/2-1.csv" --class 2-1 2>&1)" "新しい子 5人"
third=$(pg_sql "SELECT id FROM child WHERE class_number = 3" school)

export TOVIK_RECORD=$(pg_socket_uri school pupil) TOVIK_CLIENT_CHILD=$third
check "a computer reads the class" has "$(copy a children 2>/dev/null)" "$third さくら3"
copy a test 3 a >/dev/null 2>&1
check "her test is on the server" same "$(pg_sql "SELECT child, tbl, passed FROM test" school)" "$third"$'\t3\t1'
pg_stop
copy b answer 20 0 b >/dev/null 2>&1
pg_start
check "computer b holds her 20 answers" same "$(queued b)" 20
check "computer b's card shows both computers' answers" has "$(copy b card 2>/dev/null)" "asked=29 "
copy b drain 30 >/dev/null 2>&1
teacher --sheet-csv "$scratch/sheet.csv" --class 2-1 >/dev/null 2>&1
check "the 九九検定表 has her passed test and both computers' days" python3 - "$scratch/sheet.csv" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline="")))
head, body = rows[0], {row[0]: row for row in rows[1:]}
third = dict(zip(head, body["3"]))
others = [dict(zip(head, body[n])) for n in "1245"]
ok = third["3のだん あがり"] != "" and third["今週の日数"] == "1"
ok = ok and all(o["3のだん あがり"] == "" and o["今週の日数"] == "0" for o in others)
print(third["3のだん あがり"], third["今週の日数"], third["最後の日"])
sys.exit(0 if ok else 1)
PY
finish
