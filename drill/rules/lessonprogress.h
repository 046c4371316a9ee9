#pragma once

namespace tovikbas {

// About how many questions a lesson has left, for the child to see the end coming: as many
// as its minutes leave room for at her pace so far, and at least those still needed for the
// fewest a lesson asks.
// presentedSeconds: the part of elapsedSeconds spent hearing tables, no measure of her pace.
int EstimatedQuestionsLeft(int asked, double elapsedSeconds, double presentedSeconds, int minutes);

// What the child is shown: the estimate, never rising while she answers, but never 0 before
// the end.
int ShownQuestionsLeft(int shownBefore, int estimate);

} // namespace tovikbas
