#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "internal/pixel_buffer.h"

namespace win16 {

void prefer_large_pages(void* data, size_t bytes) {
    constexpr uintptr_t kHugePage = 2u << 20;
    if (!data || bytes < 2 * kHugePage) return;
    // Only whole huge pages inside the buffer can be backed by one.
    const auto start = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace win16
