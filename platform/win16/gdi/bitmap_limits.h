// How large a bitmap the layer makes: coordinates are 16-bit, and a bound on the pixel count
// keeps hostile sizes from exhausting memory.
#pragma once

#include <cstdint>

namespace win16::gdi {

inline constexpr int kMaxBitmapSide = 32767;
inline constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

inline constexpr bool acceptable_bitmap_size(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           width * height <= kMaxBitmapPixels;
}

}  // namespace win16::gdi
