// Colour words: COLORREF is 0x00BBGGRR as the program writes it; pixels are 0x00RRGGBB.
#pragma once

#include <cstdint>

#include "win16.h"

namespace win16::gdi {

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kRgbMask = 0xFFFFFF;

inline constexpr uint32_t pixel_from_colorref(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

inline constexpr COLORREF colorref_from_pixel(uint32_t p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

inline constexpr uint32_t pixel_rgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

// A colour drawn on a monochrome surface becomes whichever of black and white is nearer in
// brightness.
inline constexpr uint32_t nearest_mono(uint32_t p) {
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? kWhite : kBlack;
}

// Squared distance between two colours, for nearest-colour searches.
inline int colour_distance(uint32_t a, uint32_t b) {
    int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

}  // namespace win16::gdi
