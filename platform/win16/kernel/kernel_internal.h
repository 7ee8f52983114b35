// What the KERNEL part gives to the rest of win16.
#pragma once

#include <cstddef>
#include <span>

#include "kernel/kernel_state.h"  // complete, so that the context can destroy it
#include "win16.h"

namespace win16::kernel {

void init_state();     // on boot
void destroy_state();  // on shutdown: every global block still allocated goes with it

// Global memory blocks still allocated (0 when the system is not up), for leak checks.
size_t live_global_count();

// The bytes of a global block, locked or not; empty for an unknown handle or when the system is
// not up. For the layer's own use, e.g. the clipboard reading a block the program gave it.
std::span<std::byte> global_block_bytes(HGLOBAL);

}  // namespace win16::kernel
