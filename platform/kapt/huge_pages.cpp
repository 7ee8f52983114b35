// madvise over the whole huge pages inside a buffer.
#include "huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace kapt {

void prefer_huge_pages(void* data, size_t bytes) {
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    if (!data || bytes < 2 * kHugePage) return;
    const auto start = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // a hint only
}

}  // namespace kapt
