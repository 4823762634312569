/*
 * Narrows a buffer to the whole 4 KiB pages inside it and passes that range to madvise; on systems
 * other than Linux it does nothing.
 */
#include "memory/LargePages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

void adviseLargePages(void* bytes, std::size_t count)
{
#ifdef __linux__
    if (count < kLargeBufferBytes)
        return;
    const std::uintptr_t page = 4096;
    // The start rounds up, 4097 to 8192, since madvise refuses an unaligned address.
    const std::uintptr_t first = (std::uintptr_t(bytes) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(bytes) + count) & ~(page - 1);
    (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)bytes;
    (void)count;
#endif
}
