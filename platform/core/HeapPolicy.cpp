#include "platform/core/HeapPolicy.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace plat {

void keepLargeBlocksOutOfTheHeap()
{
#ifdef __GLIBC__
    // A fixed threshold also turns glibc's moving one off.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

} // namespace plat
