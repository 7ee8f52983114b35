// MakeDib, MakeDibFormat and FreeDib: a bitmap into a packed DIB in global memory, and back out.
#include <cstdint>
#include <new>
#include <optional>
#include <span>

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

// 24 bits needs no table and no choice: GDI writes the rows straight into the block, in the
// DIB's own order, without the picture being read into memory first.
HDIB true_colour_dib(HBITMAP hbm, HPALETTE hpal) {
    const std::optional<BITMAP> bm = kapt::readable_bitmap(hbm);
    if (!bm) return HDIB();
    const int width = bm->bmWidth, height = bm->bmHeight;
    const size_t bits_size = kapt::dib_stride(width, 24) * static_cast<size_t>(height);
    const size_t size = kapt::kInfoHeaderSize + bits_size;
    if (bits_size > UINT32_MAX || size > UINT32_MAX) return HDIB();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
    if (!block) return HDIB();
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    if (!data) {
        GlobalFree(block);
        return HDIB();
    }
    kapt::SpanSink header(std::span<uint8_t>(data, kapt::kInfoHeaderSize));
    kapt::write_info_header(header, width, height, 24, BI_RGB, static_cast<uint32_t>(bits_size), {});
    BITMAPINFO info = kapt::dib_request(width, height, 24);  // bottom row first, as the DIB keeps them
    const int rows = kapt::BitmapReader(hbm, hpal).read(0, height, data + kapt::kInfoHeaderSize, info);
    GlobalUnlock(block);
    if (rows != height) {
        GlobalFree(block);
        return HDIB();
    }
    return block;
}

// bits 0 asks for the depth that suits the picture, uncompressed.
HDIB make_dib(HBITMAP hbm, int bits, DWORD compression, HPALETTE hpal) {
    if (bits != 0 && !kapt::dib_format_supported(bits, compression)) return HDIB();
    if (bits == 24) return true_colour_dib(hbm, hpal);
    try {
        // A screen's few colours are indexed as its rows are read; only a picture of more colours
        // than the depth holds is read whole and quantised.
        if (bits != 0)
            if (auto exact = kapt::read_bitmap_exactly(hbm, hpal, bits))
                return to_global_block(kapt::PreparedDib(std::move(*exact), bits, compression));
        auto picture = kapt::read_bitmap(hbm, hpal);
        if (!picture) return HDIB();  // not a bitmap, empty, too large, or unreadable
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
