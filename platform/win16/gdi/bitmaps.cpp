// Device-dependent bitmaps: display format (0x00RRGGBB, read and written as B,G,R,0) and
// monochrome (rows of bits, most significant first, each row a whole number of 16-bit words).
#include <algorithm>
#include <cstring>
#include <new>

#include "gdi/bitmap_limits.h"
#include "gdi/colour.h"
#include "gdi/device.h"
#include "gdi/gdi_state.h"
#include "internal/gdi_internal.h"

namespace win16::gdi {

namespace {
size_t mono_row_bytes(int width) { return static_cast<size_t>((width + 15) / 16 * 2); }

size_t bitmap_bytes(const PixelBuffer& p) {
    size_t row = p.monochrome ? mono_row_bytes(p.width) : static_cast<size_t>(p.width) * 4;
    return row * static_cast<size_t>(p.height);
}

HBITMAP new_bitmap(int width, int height, bool mono) {
    if (!acceptable_bitmap_size(width, height)) return HBITMAP();
    try {
        return create_bitmap(PixelBuffer(width, height, kBlack, mono));
    } catch (const std::bad_alloc&) {
        // Out of memory is the caller's failure to report, as for any refused bitmap.
        return HBITMAP();
    }
}

// Copies up to count bytes between a monochrome bitmap and its packed form; returns the bytes done.
template <class Visit>
size_t for_each_packed_byte(PixelBuffer& p, size_t count, Visit visit) {
    size_t total = std::min(count, bitmap_bytes(p));
    size_t row_bytes = mono_row_bytes(p.width);
    for (size_t i = 0; i < total; ++i) {
        int y = static_cast<int>(i / row_bytes);
        int x0 = static_cast<int>(i % row_bytes) * 8;
        visit(i, p.row(y), x0, std::min(8, std::max(0, p.width - x0)));
    }
    return total;
}
}  // namespace

std::shared_ptr<PixelBuffer> bitmap_pixels(HBITMAP hbm) {
    auto* bitmap = find<BitmapObject>(hbm.value);
    return bitmap ? bitmap->pixels : nullptr;
}

HBITMAP create_bitmap(PixelBuffer pixels) {
    if (!acceptable_bitmap_size(pixels.width, pixels.height) ||
        pixels.pixels.size() != static_cast<size_t>(pixels.width) * pixels.height)
        return HBITMAP();
    pixels.dirty = Rect{};
    try {
        return HBITMAP(state().add(BitmapObject{std::make_shared<PixelBuffer>(std::move(pixels))}));
    } catch (const std::bad_alloc&) {
        return HBITMAP();
    }
}

}  // namespace win16::gdi

using namespace win16::gdi;
using win16::PixelBuffer;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void FAR* bits) {
    unsigned depth = static_cast<unsigned>(planes) * bitsPerPixel;
    if (depth == 0) return HBITMAP();
    // Initial bits are read in the GetBitmapBits layout, which exists for 1 and 32 bits only.
    if (bits && depth != 1 && depth != 32) return HBITMAP();
    HBITMAP hbm = new_bitmap(width, height, depth == 1);
    if (hbm && bits) SetBitmapBits(hbm, 0xFFFFFFFFu, bits);
    return hbm;
}

HBITMAP CreateBitmapIndirect(const BITMAP FAR* info) {
    if (!info) return HBITMAP();
    return CreateBitmap(info->bmWidth, info->bmHeight, info->bmPlanes, info->bmBitsPixel,
                        info->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return HBITMAP();
    return new_bitmap(width, height, is_monochrome(*dc));
}

LONG GetBitmapBits(HBITMAP hbm, LONG count, void FAR* bits) {
    auto pixels = bitmap_pixels(hbm);
    if (!pixels || !bits || count <= 0) return 0;
    auto* out = static_cast<uint8_t*>(bits);
    PixelBuffer& p = *pixels;
    if (!p.monochrome) {
        // Blue, green, red and a zero byte per pixel: whole pixels at a time (a screen is a
        // hundred megabytes), then what is left of the last one.
        const size_t total = std::min(static_cast<size_t>(count), bitmap_bytes(p));
        const size_t whole = total / 4;
        for (size_t k = 0; k < whole; ++k) {
            const uint32_t pixel = p.pixels[k];
            out[4 * k] = static_cast<uint8_t>(pixel);
            out[4 * k + 1] = static_cast<uint8_t>(pixel >> 8);
            out[4 * k + 2] = static_cast<uint8_t>(pixel >> 16);
            out[4 * k + 3] = 0;
        }
        for (size_t i = 4 * whole; i < total; ++i) out[i] = i % 4 == 3 ? 0 : static_cast<uint8_t>(p.pixels[i / 4] >> (8 * (i % 4)));
        return static_cast<LONG>(total);
    }
    size_t done = for_each_packed_byte(p, static_cast<size_t>(count),
                                       [&](size_t i, const uint32_t* row, int x0, int n) {
        uint8_t byte = 0;
        for (int k = 0; k < n; ++k)
            if (row[x0 + k] & 0x800000) byte |= static_cast<uint8_t>(0x80 >> k);
        out[i] = byte;
    });
    return static_cast<LONG>(done);
}

LONG SetBitmapBits(HBITMAP hbm, DWORD count, const void FAR* bits) {
    auto pixels = bitmap_pixels(hbm);
    if (!pixels || !bits) return 0;
    const auto* in = static_cast<const uint8_t*>(bits);
    PixelBuffer& p = *pixels;
    size_t done = 0;
    if (!p.monochrome) {
        // Whole pixels at a time, then the bytes of a last one given in part; the fourth byte
        // of each pixel is not kept.
        done = std::min(static_cast<size_t>(count), bitmap_bytes(p));
        const size_t whole = done / 4;
        for (size_t k = 0; k < whole; ++k)
            p.pixels[k] = (p.pixels[k] & 0xFF000000u) | uint32_t{in[4 * k]} | uint32_t{in[4 * k + 1]} << 8 |
                          uint32_t{in[4 * k + 2]} << 16;
        for (size_t i = 4 * whole; i < done; ++i) {
            if (i % 4 == 3) continue;
            const unsigned shift = 8 * static_cast<unsigned>(i % 4);
            p.pixels[i / 4] = (p.pixels[i / 4] & ~(0xFFu << shift)) | (uint32_t{in[i]} << shift);
        }
    } else {
        done = for_each_packed_byte(p, count, [&](size_t i, uint32_t* row, int x0, int n) {
            for (int k = 0; k < n; ++k) row[x0 + k] = (in[i] & (0x80 >> k)) ? kWhite : kBlack;
        });
    }
    p.mark_dirty(p.bounds());
    return static_cast<LONG>(done);
}
