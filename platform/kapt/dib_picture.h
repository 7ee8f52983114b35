// The two in-memory forms a picture takes on its way to a DIB: true colour as read from the
// bitmap, and palette indices once a colour table is chosen. Rows run top first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "win16.h"

namespace kapt {

// Pixels 0x00RRGGBB.
struct TruePicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

// One byte per pixel, each an index into colours.
struct IndexedPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> colours;  // 0x00RRGGBB
    // When not empty (256 entries), indices hold numbers that are turned into the table's
    // indices only as the rows are written, sparing a pass over every pixel.
    std::vector<uint8_t> numbering;
    // What each stored number is written as.
    std::array<uint8_t, 256> written_indices() const {
        std::array<uint8_t, 256> table;
        for (size_t i = 0; i < table.size(); ++i) table[i] = numbering.empty() ? static_cast<uint8_t>(i) : numbering[i];
        return table;
    }
    // Turns the stored numbers into the table's indices now.
    void settle_numbering();
    const uint8_t* row(int y) const { return indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

// The size of a bitmap that can be read as a picture: nothing when the handle is not a bitmap,
// the bitmap is empty or it has more than kMaxPixels.
std::optional<BITMAP> readable_bitmap(HBITMAP bitmap);

// A BITMAPINFO asking GetDIBits for uncompressed rows of `bits`; a negative height asks for the
// top row first.
BITMAPINFO dib_request(int width, int height, int bits);

// A memory DC for GetDIBits, with the palette selected for the reads, as the platform wants for
// a palette device; display bitmaps here hold true colours, so it changes no pixel.
class BitmapReader {
public:
    BitmapReader(HBITMAP bitmap, HPALETTE palette);
    ~BitmapReader();
    BitmapReader(const BitmapReader&) = delete;
    BitmapReader& operator=(const BitmapReader&) = delete;
    // GetDIBits of rows first .. first + rows - 1: the rows read, 0 when there is no DC.
    int read(int first, int rows, void* bits, BITMAPINFO& info) const;

private:
    HBITMAP bitmap_;
    HDC dc_;
    HPALETTE old_palette_ = HPALETTE();
};

// The bitmap's pixels through GetDIBits at 32 bits per pixel; nothing when it is not readable
// (readable_bitmap) or the read fails.
std::optional<TruePicture> read_bitmap(HBITMAP bitmap, HPALETTE palette);

// The bitmap indexed exactly for a DIB of `bits` (1, 4 or 8), read a band of rows at a time so
// that its pixels are never all held at once; nothing when it has more colours than the depth
// holds, or cannot be read.
std::optional<IndexedPicture> read_bitmap_exactly(HBITMAP bitmap, HPALETTE palette, int bits);

}  // namespace kapt
