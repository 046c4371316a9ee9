# shellcheck shell=bash
# Where the くくカード's page for the child puts what the scripts click and look at, at ふつう,
# in the card window's pixels. tst_kukucard (placesForTheScripts) checks each place here
# against the card itself, so a change of the card's layout shows there first.

# The grid's corner, a row's height, and the cells in it.
card_grid_left=13
card_grid_top=48
card_row_height=40
card_cell_left=75
card_cell_pitch=54
card_cell_height=36

# "x y": the middle of a row's name, which offers its tests.
card_row_name() { # table
    echo "$((card_grid_left + 30)) $((card_grid_top + ($1 - 1) * card_row_height + card_row_height / 2))"
}

# "x y": a point in a cell at its left, clear of its text, that shows its fill.
card_cell_fill() { # a b
    echo "$((card_cell_left + ($2 - 1) * card_cell_pitch + 6))" \
        "$((card_grid_top + ($1 - 1) * card_row_height + (card_row_height - card_cell_height) / 2 + card_cell_height / 2))"
}

# "WxH+X+Y": the 81 cells with their rows' names and stamps, without the legend under them.
card_grid_area() {
    echo "692x$((9 * card_row_height))+$card_grid_left+$card_grid_top"
}

# "WxH+X+Y": a row's stamp of a timed test (0 あがり, 1 さがり, 2 バラバラ).
card_test_stamp() { # table kind
    echo "32x32+$((card_grid_left + 592 + $2 * 34))+$((card_grid_top + ($1 - 1) * card_row_height + 4))"
}

# "x y": the middles of the buttons in the row under the legend.
card_practise() { echo "314 457"; }
card_parents() { echo "645 457"; }
