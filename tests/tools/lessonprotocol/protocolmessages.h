#pragma once

#include <QString>

#include <string>

// What the protocol says: its lines on standard output, and its complaints on standard error
// under the name it was called by (tovik_bench when the bench handed over).
namespace lessonprotocol {

// Failed: the lesson could not be played, or not kept; Refused: the arguments or the input.
enum class ExitStatus { Done = 0, Failed = 1, Refused = 2 };

void SetProgramName(const QString &name);
const QString &ProgramName();

// One line of the protocol on standard output, flushed at once: the child's program waits
// for it.
void SayLine(const QString &line);
// One line on standard error: "NAME: why".
void Complain(const QString &why);

// A line of input as a message shows it: a control character (a NUL too) escaped, and a
// long line cut to its start with a note of its length, so that the message stays one short
// line whatever came in.
QString ShownInput(const std::string &raw);

} // namespace lessonprotocol
