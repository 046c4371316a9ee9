#include "heap.h"

#if defined(__GLIBC__)
#    include <malloc.h>
#endif

namespace platform {

void KeepHeapSmall()
{
#if defined(__GLIBC__)
    // Each thread that allocates would otherwise get an arena of its own, and each keeps
    // what it freed: the drawing, record and voice threads allocate little and rarely, and
    // sharing the main arena costs them nothing while it keeps megabytes out of the resident
    // set (a second arena still held a few hundred kilobytes it had freed).
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace platform
