// A global memory block locked for as long as its bytes are read (a packed DIB's, mostly).
#pragma once

#include <cstdint>
#include <span>

#include "win16.h"

namespace kapt {

class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block) : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
    ~LockedBlock() {
        if (data_) GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    std::span<const uint8_t> bytes() const {
        if (!data_) return {};
        return {static_cast<const uint8_t*>(data_), GlobalSize(block_)};
    }

private:
    HGLOBAL block_;
    void* data_;
};

}  // namespace kapt
