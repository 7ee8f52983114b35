// SaveDIB: a packed DIB into a BMP file, replacing the file only once the new one is complete.
#include <new>

#include "bmp_write.h"
#include "dib_atomic_file.h"
#include "dib_layout.h"
#include "imaging.h"

namespace {

// Keeps the block locked for as long as its bytes are read.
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

}  // namespace

WORD FAR PASCAL SaveDIB(HDIB hdib, LPSTR lpszPath) {
    LockedBlock block(hdib);
    kapt::DibLayout layout;
    std::string error;
    if (!kapt::parse_dib_layout(block.bytes(), layout, error)) return kapt::kDibBadDib;
    try {
        return kapt::write_file_atomically(lpszPath, [&](kapt::ByteSink& sink) {
            kapt::write_bmp_file(block.bytes(), sink, error);
        });
    } catch (const std::bad_alloc&) {
        return kapt::kDibNoMemory;
    }
}
