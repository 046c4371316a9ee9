#pragma once

#include "drill/rules/testrule.h"

namespace tovikbas {

// A timed test in the challenge's panel: the start, its questions against the stopwatch, a
// short correction for a miss, and the result; its answers and the test go to the record.
// table is 0 for めいじん.
void RunTest(qint16 table, TestKind kind);

// What the mascot says at the start and at the end.
QString TestStart(qint16 table, TestKind kind);
QString TestResult(int right, int count, qint32 ms, const TestOutcome &outcome);
// After a pass: the test that comes next in school order (さがり after あがり, バラバラ after
// さがり, the next table after バラバラ).
QString NextTestText(qint16 table, TestKind kind);

} // namespace tovikbas
