/*
 * Wraps glibc's malloc_trim, asking it to keep no spare memory at the top.
 */
#include "engine/base/heap_trim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

bool trimHeap() {
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

}  // namespace eng
