#include "memory/HeapTuning.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Freed heap kept before any is handed back, and the extra asked for each
// time the heap grows.
const std::size_t kTrimThresholdBytes = std::size_t(256) << 20;
const std::size_t kTopPadBytes = std::size_t(64) << 20;

} // namespace

void keepFreedHeapPages()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, int(kTrimThresholdBytes));
    mallopt(M_TOP_PAD, int(kTopPadBytes));
#endif
}
