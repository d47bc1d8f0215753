#include "platform/Memory.h"

#include <cstdlib> // names the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace memory {

void giveBackFreed()
{
#if defined(__GLIBC__)
    malloc_trim(0); // every thread's heap, free pages inside them too
#endif
}

} // namespace memory
