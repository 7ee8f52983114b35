// The table behind GlobalAlloc and friends: blocks of memory known by 16-bit handles, each with
// the flags it was made with and a lock count. It lives in the kernel's state of the context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "internal/handle_table.h"

namespace win16::kernel {

class GlobalMemoryTable {
public:
    // Requests above this fail: no picture of the program comes near, and a wrapped or garbage
    // size must give a failure, not take the machine's memory.
    static constexpr uint32_t kLargestBlock = 1u << 30;

    // A new block (flags are the GMEM_ values); 0 when the size is not sane, memory is short or
    // every handle is taken.
    uint16_t allocate(uint16_t flags, uint32_t bytes);

    // The block's address; moveable blocks count the lock. Null for an unknown handle or a block
    // of no bytes.
    void* lock(uint16_t handle);
    // True while the block stays locked; false once unlocked, for fixed blocks and unknown handles.
    bool unlock(uint16_t handle);
    // False (block kept) when the handle is unknown or the block is locked.
    bool release(uint16_t handle);

    uint32_t size(uint16_t handle) const;
    // The bytes of a block whatever its lock count, for the layer's own use (the clipboard takes
    // over a block the program hands it); empty for an unknown handle.
    std::span<std::byte> bytes(uint16_t handle);
    size_t live_count() const { return blocks_.size(); }

private:
    struct Block {
        std::unique_ptr<std::byte[]> data;
        uint32_t size = 0;
        uint16_t flags = 0;
        uint16_t lock_count = 0;
    };

    HandleTable<Block> blocks_;
};

}  // namespace win16::kernel
