/*
 * Shrinks a buffer to the 2 MB-aligned range inside it and advises the kernel on that range alone.
 */
#include "parquet/huge_pages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace parquet {

void advise_huge_pages(const void* data, size_t bytes)
{
#ifdef __linux__
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    if (bytes < 2 * kHuge)
        return;
    // Adding kHuge - 1 before masking rounds up: 3 MB becomes 4 MB, 4 MB stays.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace parquet
