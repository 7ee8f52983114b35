// MakeDib, MakeDibFormat and FreeDib: a bitmap into a packed DIB in global memory, and back out.
#include <new>

#include "dib_encode.h"
#include "dib_layout.h"
#include "dib_picture.h"
#include "imaging.h"

namespace {

// The DIB written once, straight into a global block of its exact size.
HDIB to_global_block(const kapt::PreparedDib& dib) {
    size_t size = dib.layout().total_size();
    if (size > UINT32_MAX) return HDIB();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
    if (!block) return HDIB();
    void* data = GlobalLock(block);
    if (!data) {
        GlobalFree(block);
        return HDIB();
    }
    kapt::SpanSink sink(std::span<uint8_t>(static_cast<uint8_t*>(data), size));
    dib.write(sink);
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
        return to_global_block(kapt::PreparedDib(*picture, bits, compression));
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
