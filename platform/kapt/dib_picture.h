// The two in-memory forms a picture takes on its way to a DIB: true colour as read from the
// bitmap, and palette indices once a colour table is chosen. Rows run top first.
#pragma once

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
    const uint8_t* row(int y) const { return indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

// The bitmap's pixels through GetDIBits at 32 bits per pixel; nothing when the handle is not a
// bitmap or the bitmap is empty. The palette is selected for the read, as the platform wants for
// a palette device; display bitmaps here hold true colours, so it changes no pixel.
std::optional<TruePicture> read_bitmap(HBITMAP bitmap, HPALETTE palette);

}  // namespace kapt
