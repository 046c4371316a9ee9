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
    // sharing two arenas costs them nothing while it keeps megabytes out of the resident set.
    mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace platform
