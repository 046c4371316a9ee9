#!/usr/bin/env bash
# A class on the classroom's computer with the real program under a real X server and a
# window manager: a class list of 35 in CP932 brought in from the command line, the name
# screen after the greeting, "3ばん" pressed, her test taken from her card, its stamp on the
# 九九検定表 in her row (opened from the parent's page, behind its hold), and the sheet printed to PDF (one
# A4 landscape page with all 35 names) and saved as CSV (35 rows whose stamps are the test
# table's).
#
#   run.sh TOVIK SHOTS     run from the data folder (readings and sounds)
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"
# shellcheck source=tests/lib/cardplaces.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cardplaces.sh"

tovik=$1
shots=$2

skip_unless_installed class Xvfb dbus-daemon xdotool openbox wmctrl import convert sqlite3 \
    pdftotext pdfinfo python3 iconv
start_screen_test class "$shots"
record=$XDG_DATA_HOME/Mivalo/tovik.sqlite

# The class list as a school's system writes it: Shift_JIS (CP932), CR LF, a header.
{
    printf '出席番号,氏名,ふりがな\r\n'
    for n in $(seq 1 35); do printf '%d,髙橋　さくら%d,たかはし さくら\r\n' "$n" "$n"; done
} | iconv -f UTF-8 -t CP932 >"$scratch/2年1組.csv"
"$tovik" --import-roster "$scratch/2年1組.csv" >"$scratch/tovik-import.log" 2>&1 ||
    give_up "the class list was refused"
check "the import says what it did" grep -q '新しい子 35人' "$scratch/tovik-import.log"

start_tovik "$tovik"
shown=$(date +%s%N)
names=$(visible_window 30 --name '^なまえを おしてね$') || give_up "no name screen within 30 s"
waited=$((($(date +%s%N) - shown) / 1000000))
# The opening and the greeting stay as they are: the names come after the greeting's 4 s.
check "the name screen comes after the greeting ($waited ms after the main window)" \
    test "$waited" -ge 3500
sleep 0.5
shot "$names" names
# The buttons stand four across from (20, 80), 195 px apart and 135 down; 3ばん is the third.
xdotool mousemove --window "$names" $((20 + 2 * 195 + 92)) $((80 + 62)) click 1
sleep 1
check "the name screen goes once she has pressed her name" \
    bash -c "! xdotool search --onlyvisible --name '^なまえを おしてね\$' >/dev/null 2>&1"
shot "$main" plate

# Her card from the menu, and her test from its 3のだん row, as the timed test's test does.
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 300 175 click 3
sleep 0.5
xdotool key Up Return
card=$(visible_window 10 --name '^髙橋 さくら3の くくカード$') || give_up "no card titled with her name"
sleep 0.7
# shellcheck disable=SC2046 # "x y"
xdotool mousemove --window "$card" $(card_row_name 3) click 1
sleep 0.5
xdotool key Down Return
sleep 3.6
for b in 1 2 3 4 5 6 7 8 9; do
    xdotool type --delay 40 "$((3 * b))"
    xdotool key Return
    sleep 1.2
done
sleep 5.5

# The parent's page behind its hold, as the removal's kill test opens it, and the teacher's
# page from its button at the right end of the children's row.
xdotool windowactivate --sync "$card"
sleep 0.5
# shellcheck disable=SC2046 # "x y"
xdotool mousemove --window "$card" $(card_parents) mousedown 1
sleep 3.6
xdotool mouseup 1
sleep 0.7
xdotool mousemove --window "$card" 643 218 click 1
teacher=$(visible_window 10 --name '^クラス（先生用）$') || give_up "no teacher's page after the hold"
sleep 1
shot "$teacher" sheet
# Her row (the third) under 3のだん あがり: the sheet stands at (13, 123) in its scroll area,
# rows of 24 px from 90 down, the stamp 364 to 391 across.
stamp=24x24+$((13 + 366))+$((123 + 90 + 2 * 24))
marked=$(($(pixels_near sheet "$stamp" '#F2C230' 15%) + $(pixels_near sheet "$stamp" '#D01020' 15%)))
check "her pass is a stamp in her row on the 九九検定表 ($marked pixels)" test "$marked" -gt 20
above=24x24+$((13 + 366))+$((123 + 90 + 1 * 24))
unmarked=$(($(pixels_near sheet "$above" '#F2C230' 15%) + $(pixels_near sheet "$above" '#D01020' 15%)))
check "the row above has none ($unmarked pixels)" test "$unmarked" -lt 5

wmctrl -i -c "$teacher"
wmctrl -i -c "$card"
wmctrl -i -c "$main"
wait_for_tovik_end
check "the program ended" bash -c "! kill -0 $tovik_pid 2>/dev/null"
third=$(sqlite3 "$record" "SELECT id FROM child WHERE class_number = 3")
row=$(sqlite3 "$record" "SELECT child, tbl, kind, passed FROM test" 2>&1 || true)
check "the test is hers, passed ($row)" test "$row" = "$third|3|agari|1"

# Paper and file from the command line, as the teacher's page prints and saves them.
"$tovik" --sheet-pdf "$shots/sheet.pdf" --sheet-csv "$shots/sheet.csv" \
    >"$scratch/tovik-sheet.log" 2>&1 || give_up "the sheet was not written"
check "one page" test "$(pdfinfo "$shots/sheet.pdf" | awk '/^Pages:/ { print $2 }')" = 1
check "A4 landscape" bash -c "pdfinfo '$shots/sheet.pdf' | grep -q '842 x 595 pts (A4)'"
pdftotext -enc UTF-8 "$shots/sheet.pdf" "$scratch/sheet.txt"
missing=0
for n in $(seq 1 35); do grep -q "髙橋 さくら$n\$\|髙橋 さくら$n[^0-9]" "$scratch/sheet.txt" || missing=$((missing + 1)); done
check "all 35 names are on the page ($missing missing)" test "$missing" = 0
sqlite3 -separator , "$record" "SELECT c.class_number, t.tbl, t.kind, max(t.gold) FROM test AS t
    JOIN child AS c ON c.id = t.child WHERE t.passed = 1 GROUP BY c.class_number, t.tbl, t.kind" \
    >"$scratch/passed.txt"
check "the CSV has 35 rows whose stamps are the test table's" python3 - "$shots/sheet.csv" "$scratch/passed.txt" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline="")))
header, rows = rows[0], rows[1:]
kinds = {"agari": "あがり", "sagari": "さがり", "barabara": "バラバラ"}
passed = {}
for line in open(sys.argv[2], encoding="utf-8"):
    number, table, kind, gold = line.strip().split(",")
    passed[(number, f"{table}のだん {kinds[kind]}")] = "合格（金）" if gold == "1" else "合格"
assert len(rows) == 35, len(rows)
for row in rows:
    for column, cell in zip(header, row):
        if column.endswith(("あがり", "さがり", "バラバラ")):
            want = passed.get((row[0], column), "")
            assert cell == want, (row[0], column, cell, want)
print("class: the CSV's stamps:", sorted(passed.items()))
PY

if [ $failures -gt 0 ]; then
    echo "class: $failures check(s) failed; screenshots in $shots" >&2
    cat "$scratch"/tovik*.log >&2
    exit 1
fi
echo "class: all checks passed"
