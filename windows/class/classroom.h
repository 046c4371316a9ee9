#pragma once

#include <QtGlobal>

class Form1;

// A school's class on the classroom's computer: which class the name screen shows, and after
// how long without an answer the computer goes to the next child.
namespace classroom {

// The class chosen on the teacher's page (the key `Class`), or the first one; 0 when the
// record has no class.
qint32 ChosenClass();
void ChooseClass(qint32 id);
// Minutes without a question or an answer before the name screen comes back (the key
// `ClassTimeout`); 0 for never.
int HandOverMinutes();
void StoreHandOverMinutes(int minutes);
constexpr int LongestHandOverMinutes = 60;

// With a class, once the greeting is over: the name screen, and the しゅうりょう button under
// the bubble. Nothing for a family. Safe to call again after a class list came in.
void Start(Form1 &main);

} // namespace classroom
