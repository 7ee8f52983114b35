// Global memory: GlobalAlloc, GlobalLock, GlobalUnlock, GlobalFree, GlobalSize.
//
// Nothing moves on this host, so a moveable block differs from a fixed one only in its lock
// count: GlobalLock counts locks of moveable blocks, fixed blocks always have a count of zero,
// and a block can be freed only while its count is zero.
#include <cstring>
#include <memory>
#include <new>

#include "kernel/global_memory.h"
#include "internal/pixel_buffer.h"
#include "core/system.h"
#include "kernel/kernel_state.h"
#include "win16.h"

namespace win16::kernel {

namespace {
// Fresh memory without GMEM_ZEROINIT holds whatever was there on the platform; here it holds
// this, so that code counting on zeroes it did not ask for shows up at once.
constexpr unsigned char kUninitialisedFill = 0xCC;
// Blocks this large are pictures (a DIB, a clipboard copy) that their maker writes whole at once:
// filling them first would touch every page twice, so they are left as they come (backed by huge
// pages where the system can) unless GMEM_ZEROINIT asks for zeroes.
constexpr uint32_t kLeftUnfilled = uint32_t{1} << 20;
}  // namespace

uint16_t GlobalMemoryTable::allocate(uint16_t flags, uint32_t bytes) {
    if (bytes > kLargestBlock) return 0;
    auto block = std::make_unique<Block>();
    block->size = bytes;
    block->flags = flags;
    if (bytes > 0) {
        try {
            block->data = std::make_unique_for_overwrite<std::byte[]>(bytes);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        if (bytes >= kLeftUnfilled) prefer_large_pages(block->data.get(), bytes);
        if (flags & GMEM_ZEROINIT) std::memset(block->data.get(), 0, bytes);
        else if (bytes < kLeftUnfilled) std::memset(block->data.get(), kUninitialisedFill, bytes);
    }
    // 0 when every handle is taken (the block is dropped again).
    return blocks_.add(std::move(block));
}

void* GlobalMemoryTable::lock(uint16_t handle) {
    Block* block = blocks_.get(handle);
    if (!block || block->size == 0) return nullptr;
    if ((block->flags & GMEM_MOVEABLE) && block->lock_count < 0xFFFF) ++block->lock_count;
    return block->data.get();
}

bool GlobalMemoryTable::unlock(uint16_t handle) {
    Block* block = blocks_.get(handle);
    if (!block) return false;
    if (block->lock_count > 0) --block->lock_count;
    return block->lock_count > 0;
}

bool GlobalMemoryTable::release(uint16_t handle) {
    const Block* block = blocks_.get(handle);
    if (!block || block->lock_count > 0) return false;
    blocks_.take(handle);
    return true;
}

uint32_t GlobalMemoryTable::size(uint16_t handle) const {
    const Block* block = blocks_.get(handle);
    return block ? block->size : 0;
}

std::span<std::byte> GlobalMemoryTable::bytes(uint16_t handle) {
    Block* block = blocks_.get(handle);
    if (!block) return {};
    return {block->data.get(), block->size};
}

namespace {

// Null before boot and after shutdown: every call then fails as with an unknown handle.
GlobalMemoryTable* table() {
    if (!booted() || !sys().kernel) return nullptr;
    return &sys().kernel->global_memory;
}

}  // namespace

}  // namespace win16::kernel

using win16::kernel::table;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    auto* blocks = table();
    return blocks ? HGLOBAL(blocks->allocate(flags, bytes)) : HGLOBAL();
}

LPVOID GlobalLock(HGLOBAL handle) {
    auto* blocks = table();
    return blocks ? blocks->lock(handle.value) : nullptr;
}

BOOL GlobalUnlock(HGLOBAL handle) {
    auto* blocks = table();
    return blocks && blocks->unlock(handle.value) ? TRUE : FALSE;
}

// 0 on success; the handle itself when it is unknown or the block is still locked.
HGLOBAL GlobalFree(HGLOBAL handle) {
    auto* blocks = table();
    return blocks && blocks->release(handle.value) ? HGLOBAL() : handle;
}

DWORD GlobalSize(HGLOBAL handle) {
    auto* blocks = table();
    return blocks ? blocks->size(handle.value) : 0;
}
