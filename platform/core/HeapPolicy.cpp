#include "platform/core/HeapPolicy.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace plat {

void applyHeapPolicy()
{
#ifdef __GLIBC__
    // A fixed threshold also turns glibc's moving one off.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace plat
