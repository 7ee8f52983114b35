// How a TrueColor XImage keeps its pixels, and conversion of whole rows between that and the
// layer's 0x00RRGGBB. Any 16, 24 or 32 bits-per-pixel layout with contiguous channel masks and
// either byte order is accepted; the common one (32 bits, 0xFF0000/0xFF00/0xFF, host byte order)
// takes a fast path.
#pragma once

#include "x11/xlib.h"

#include <cstdint>
#include <optional>

namespace win16::driver::x11 {

struct Channel {
    unsigned long mask = 0;
    int shift = 0;      // of the lowest mask bit
    uint32_t max = 0;   // mask >> shift
};

struct PixelFormat {
    int bytes_per_pixel = 0;
    bool msb_first = false;
    Channel red, green, blue;

    // The format of an image, or nothing when it is not a TrueColor layout this file handles.
    static std::optional<PixelFormat> of(const XImage& image);
    // 32-bit pixels that are already 0x00RRGGBB words in the host's byte order.
    bool is_host_xrgb() const;

    uint32_t decode(unsigned long raw) const;   // -> 0x00RRGGBB
    unsigned long encode(uint32_t xrgb) const;  // 0x00RRGGBB ->
};

// Converts the image's width x height pixels to 0x00RRGGBB rows of out_stride pixels.
void image_to_xrgb(const XImage& image, const PixelFormat& format, uint32_t* out, int out_stride);

// Fills the image's width x height pixels from 0x00RRGGBB rows of in_stride pixels.
void xrgb_to_image(const uint32_t* in, int in_stride, const PixelFormat& format, XImage& image);

}  // namespace win16::driver::x11
