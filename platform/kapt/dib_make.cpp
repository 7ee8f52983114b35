// MakeDib, MakeDibFormat and FreeDib: a bitmap into a packed DIB in global memory, and back out.
#include <cstring>
#include <new>

#include "dib_encode.h"
#include "dib_layout.h"
#include "dib_picture.h"
#include "imaging.h"

namespace {

HDIB to_global_block(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > UINT32_MAX) return HDIB();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
    if (!block) return HDIB();
    void* data = GlobalLock(block);
    if (!data) {
        GlobalFree(block);
        return HDIB();
    }
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// bits 0 asks for the depth that suits the picture, uncompressed.
HDIB make_dib(HBITMAP hbm, int bits, DWORD compression, HPALETTE hpal) {
    if (bits != 0 && !kapt::dib_format_supported(bits, compression)) return HDIB();
    try {
        auto picture = kapt::read_bitmap(hbm, hpal);
        if (!picture || picture->pixels.size() > kapt::kMaxPixels) return HDIB();
        if (bits == 0) bits = kapt::natural_depth(*picture);
        kapt::MemorySink sink;
        if (compression == BI_RGB)  // room for the whole DIB at once rather than growing row by row
            sink.bytes.reserve(kapt::kInfoHeaderSize + (bits <= 8 ? 4u << bits : 0u) +
                               kapt::dib_stride(picture->width, bits) * static_cast<size_t>(picture->height));
        kapt::write_packed_dib(*picture, bits, compression, sink);
        return to_global_block(sink.bytes);
    } catch (const std::bad_alloc&) {
        return HDIB();  // too large for memory: the caller sees an ordinary failure
    }
}

}  // namespace

HDIB FAR PASCAL MakeDib(HBITMAP hbm, HPALETTE hpal) { return make_dib(hbm, 0, BI_RGB, hpal); }

HDIB FAR PASCAL MakeDibFormat(HBITMAP hbm, WORD wBits, DWORD dwCompression, HPALETTE hpal) {
    if (wBits == 0) return HDIB();
    return make_dib(hbm, wBits, dwCompression, hpal);
}

void FAR PASCAL FreeDib(HDIB hdib) {
    if (hdib) GlobalFree(hdib);
}
