// tovik_lessonprotocol --record PATH --child ID --at TIME: one lesson for a simulated child
// (--help says how). tovik_bench --lesson-protocol hands over to it.
#include "lessonprotocol.h"

int main(int argc, char *argv[])
{
    return RunLessonProtocol(argc, argv);
}
