#!/usr/bin/env bash
# The くくカード with the real program under a real X server and a window manager, driven
# from outside as a child and a parent would: open it from the right-click menu, see it
# centred on the main window and the challenge still working underneath, start the
# practice from it, miss one question, finish, and see the miss on the card; open the
# parent's page with its 3-second hold, save the record as CSV and print the card to a PDF
# file through the dialogs; then both windows minimized and brought back by what the child
# chooses.
#
#   run.sh TOVIK SHOTS     run from the data folder (readings and sounds)
set -euo pipefail
# shellcheck source=tests/lib/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/xsession.sh"
# shellcheck source=tests/lib/cardplaces.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cardplaces.sh"

tovik=$1
shots=$2

skip_unless_installed card Xvfb dbus-daemon xdotool openbox wmctrl import convert compare xprop \
    pdfinfo pdftotext
start_screen_test card "$shots"

# Pixels of one colour in a screenshot: all of them less those that differ from it; only
# within the part given (WxH+X+Y), if one is.
pixels_of() { # shot colour [part]
    convert "$shots/$1.png" ${3:+-crop "$3" +repage} \( +clone -fill "$2" -colorize 100 \) \
        -fuzz 2% -metric AE -compare \
        -format "%[fx:w*h] %[distortion]\n" info: 2>/dev/null | awk '{ print $1 - $2 }'
}
centre_of() { # window: "x y" of its client area's middle on the screen
    xdotool getwindowgeometry --shell "$1" |
        awk -F= '/^X=/ { x = $2 } /^Y=/ { y = $2 } /^WIDTH=/ { w = $2 } /^HEIGHT=/ { h = $2 }
                 END { print int(x + w / 2), int(y + h / 2) }'
}

start_tovik "$tovik"
# The greeting lasts 4 s; the menu panel is up after it.
sleep 5

open_card_from_menu
sleep 0.5
shot "$card" card-opened

read -r mx my < <(centre_of "$main")
read -r cx cy < <(centre_of "$card")
centred() { [ $((cx > mx ? cx - mx : mx - cx)) -le 2 ] && [ $((cy > my ? cy - my : my - cy)) -le 2 ]; }
check "the card is centred on the main window (main $mx,$my; card $cx,$cy)" centred
# The card's facts, without the legend under them, which shows each mark.
grid_part=$(card_grid_area)
check "a new child's card has no mark to learn again" \
    test "$(pixels_of card-opened '#FFE2EE' "$grid_part")" -lt 50

# The card never holds up the main window: the challenge starts underneath it and is
# finished there.
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 480 348 click 1
sleep 1
shot "$main" challenge-under-card
check "the challenge runs while the card is open (its pale yellow panel)" \
    test "$(pixels_of challenge-under-card '#FFFF80')" -gt 1000
xdotool mousemove --window "$main" 484 356 click 1
# Its goodbye lasts 1.5 s.
sleep 2

# The practice from the card: the main window comes forward with a question.
xdotool windowactivate --sync "$card"
sleep 0.3
# shellcheck disable=SC2046 # "x y"
xdotool mousemove --window "$card" $(card_practise) click 1
sleep 1
active=$(xdotool getactivewindow)
check "the practice brings the main window forward" test "$active" = "$main"
shot "$main" practice-question
check "the practice asks in the challenge panel (pale yellow)" \
    test "$(pixels_of practice-question '#FFFF80')" -gt 1000
# A wrong answer to whatever is asked: no product is 100.
xdotool type --delay 50 "100"
xdotool key Return
sleep 3.5
# The finish button, then the goodbye of 1.5 s.
xdotool mousemove --window "$main" 484 356 click 1
sleep 2.5
xdotool windowactivate --sync "$card"
sleep 0.5
shot "$card" card-after-practice
check "the missed fact is on the card, to learn again" \
    test "$(pixels_of card-after-practice '#FFE2EE' "$grid_part")" -gt 300

# The parent's page opens only for おうちのかたへ held down for 3 s: a click, as a child's,
# leaves the child's page where it is.
# shellcheck disable=SC2046 # "x y"
xdotool mousemove --window "$card" $(card_parents) click 1
sleep 0.5
shot "$card" card-after-a-click
check "a click on おうちのかたへ leaves the child's page" \
    test "$(pixels_of card-after-a-click '#FFE2EE' "$grid_part")" -gt 300
# shellcheck disable=SC2046 # "x y"
xdotool mousemove --window "$card" $(card_parents) mousedown 1
sleep 3.5
xdotool mouseup 1
sleep 0.5
shot "$card" parents-page
check "held for 3 s, it opens the parent's page in the facts' place" \
    test "$(pixels_of parents-page '#FFE2EE' "$grid_part")" -lt 50

# The parent saves the record: the save dialog over the card, a path typed in, the file.
xdotool mousemove --window "$card" 639 268 click 1
dialog=$(visible_window 10 --name '^答えの記録をCSVで保存$') ||
    give_up "no save dialog within 10 s"
sleep 0.5
shot "$dialog" csv-save-dialog
mkdir -p "$scratch/saved"
xdotool key ctrl+a
xdotool type --delay 20 "$scratch/saved/record.csv"
xdotool key Return
for _ in $(seq 50); do
    [ -s "$scratch/saved/record.csv" ] && break
    sleep 0.1
done
sleep 0.5
shot "$card" card-after-save
read_rows() { # file: the rows a spreadsheet finds, one JSON list each
    /usr/bin/python3 -c 'import csv, json, sys
for row in csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline="")):
    print(json.dumps(row, ensure_ascii=False))' "$1"
}
rows=$(read_rows "$scratch/saved/record.csv" 2>/dev/null || true)
check "the record is saved with its header" \
    test "$(head -1 <<<"$rows")" = '["日時", "日付と時刻", "九九", "入力", "正誤", "時間(ミリ秒)", "時間(秒)"]'
check "the practice's miss is in it, as typed (saved: $(tail -n +2 <<<"$rows" | tr '\n' ' '))" \
    grep -q '"100", "×"' <<<"$rows"
check "nothing but the file is left in the folder" \
    test "$(ls -A "$scratch/saved")" = record.csv

# Printing with no printer installed: the dialog offers a PDF file under the home folder,
# and its print button makes the four pages. Where a printer is installed it would be
# the one chosen, and nothing is sent to it here.
if command -v lpstat >/dev/null && [ -n "$(lpstat -e 2>/dev/null || true)" ]; then
    say "skip printing: this machine has printers"
else
    xdotool mousemove --window "$card" 525 268 click 1
    dialog=$(visible_window 10 --name '^くくカードを いんさつ$') ||
        give_up "no print dialog within 10 s"
    sleep 0.5
    shot "$dialog" print-dialog
    xdotool key Return
    pdf="$HOME/くくカード-$(date +%F).pdf"
    for _ in $(seq 100); do
        [ -s "$pdf" ] && [ "$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')" = 4 ] && break
        sleep 0.1
    done
    check "the print dialog's PDF file has the four pages (the がんばりカード last)" \
        test "$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')" = 4
    check "the worksheet is on its second page" \
        grep -q 'にがて プリント' < <(pdftotext -f 2 -l 2 "$pdf" - 2>/dev/null)
    sleep 0.3
    shot "$card" card-after-print
fi
# Back to the child's page, for what the child does next.
xdotool mousemove --window "$card" 610 24 click 1
sleep 0.5

# Minimized windows come back up. The practice started while the main window is minimized
# restores it and gives its answer field the keyboard; くくカード chosen while the card is
# minimized restores the card.
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
differing() { # shot shot: pixels that differ
    # compare's status says whether they differ, which is no failure here.
    { compare -metric AE -fuzz 2% "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true; } | tr -dc 0-9
}
xdotool windowminimize --sync "$main"
check "the main window is minimized ($(wm_state "$main"))" test "$(wm_state "$main")" = Iconic
xdotool windowactivate --sync "$card"
sleep 0.3
# shellcheck disable=SC2046 # "x y"
xdotool mousemove --window "$card" $(card_practise) click 1
sleep 1
check "the practice restores the main window ($(wm_state "$main"))" test "$(wm_state "$main")" = Normal
check "the practice brings the restored main window forward" test "$(xdotool getactivewindow)" = "$main"
shot "$main" restored-question
xdotool type --delay 50 "100"
sleep 0.3
shot "$main" restored-typed
typed=$(differing restored-question restored-typed)
check "the typing goes into the answer field ($typed pixels changed)" test "${typed:-0}" -gt 150
xdotool key Return
sleep 3.5
xdotool mousemove --window "$main" 484 356 click 1
sleep 2.5

# A test chosen at a row's name while the main window is minimized restores it the same way:
# its stopwatch never runs unseen.
xdotool windowminimize --sync "$main"
check "the main window is minimized again ($(wm_state "$main"))" test "$(wm_state "$main")" = Iconic
xdotool windowactivate --sync "$card"
sleep 0.3
# shellcheck disable=SC2046 # "x y"
xdotool mousemove --window "$card" $(card_row_name 3) click 1
sleep 0.5
xdotool key Down Return
sleep 1
check "the test restores the main window ($(wm_state "$main"))" test "$(wm_state "$main")" = Normal
check "the test brings the restored main window forward" test "$(xdotool getactivewindow)" = "$main"
# The start is said for 3 s; then the first question takes the keyboard.
sleep 2.8
shot "$main" test-restored-question
xdotool type --delay 50 "100"
sleep 0.3
shot "$main" test-restored-typed
typed=$(differing test-restored-question test-restored-typed)
check "the test's typing goes into the answer field ($typed pixels changed)" test "${typed:-0}" -gt 150
xdotool mousemove --window "$main" 484 356 click 1
sleep 2.5

xdotool windowminimize --sync "$card"
check "the card is minimized ($(wm_state "$card"))" test "$(wm_state "$card")" = Iconic
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 300 175 click 3
sleep 0.5
xdotool key Up Return
sleep 1
check "くくカード restores the minimized card ($(wm_state "$card"))" test "$(wm_state "$card")" = Normal
check "the restored card has the keyboard" test "$(xdotool getactivewindow)" = "$card"
shot "$card" card-restored

# Closing the card closes it alone.
wmctrl -i -c "$card"
sleep 0.5
check "the card closed" test -z "$(xdotool search --onlyvisible --name '^くくカード$' || true)"
check "the program goes on" kill -0 "$tovik_pid"
wmctrl -i -c "$main"
sleep 2.5

if [ $failures -gt 0 ]; then
    echo "card: $failures check(s) failed; screenshots in $shots" >&2
    cat "$scratch/tovik.log" >&2
    exit 1
fi
echo "card: all checks passed"
