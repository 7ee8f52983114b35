// Backing a large buffer (a screen-sized picture) with huge pages: a few page faults instead of
// thousands when it is first written.
#pragma once

#include <cstddef>

namespace kapt {

// Asks before the buffer is first touched; small buffers are left alone.
void prefer_huge_pages(void* data, size_t bytes);

}  // namespace kapt
