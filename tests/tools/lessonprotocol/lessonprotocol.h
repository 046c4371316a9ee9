#pragma once

// One きょうの くく of the program's own for a simulated child, over standard input and
// output, against the record file it is given. Returns the exit status.
int RunLessonProtocol(int argc, char *argv[]);
