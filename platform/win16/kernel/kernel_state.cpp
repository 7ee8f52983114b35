// Bringing KERNEL's state up and down with the context.
#include "kernel/kernel_state.h"

#include <memory>

#include "kernel/kernel_internal.h"
#include "core/system.h"

namespace win16::kernel {

void init_state() {
    sys().kernel = std::make_unique<KernelState>();
}

// The global memory table is a member of this state, so dropping it frees the blocks that are
// still allocated, locked or not. After that the counts and lookups below answer 0 or empty.
void destroy_state() {
    sys().kernel.reset();
}

size_t live_global_count() {
    if (!booted() || !sys().kernel) return 0;
    return sys().kernel->global_memory.live_count();
}

std::span<std::byte> global_block_bytes(HGLOBAL handle) {
    if (!booted() || !sys().kernel) return {};
    return sys().kernel->global_memory.bytes(handle.value);
}

}  // namespace win16::kernel
