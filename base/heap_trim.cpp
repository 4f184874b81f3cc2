// Giving freed heap memory back to the system (glibc's malloc_trim; a no-op
// elsewhere).
#include "base/heap_trim.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ambervane {

void Heap_ReturnFree() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace ambervane
