// The two picture files the layer writes: PNG (libpng) and a plain 24-bit BMP. The clipboard
// offers both to other programs; the test harness keeps its screenshots as PNG.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "internal/gdi_internal.h"

namespace win16::gdi {
namespace {

void append(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool usable(driver::PixelView p) {
    return p.pixels && p.width > 0 && p.height > 0 && p.stride >= p.width;
}

const uint32_t* row_of(driver::PixelView p, int y) {
    return p.pixels + static_cast<size_t>(y) * static_cast<size_t>(p.stride);
}

}  // namespace

std::vector<uint8_t> encode_bmp(driver::PixelView p) {
    if (!usable(p)) return {};
    const uint32_t stride = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
    const uint32_t image = stride * static_cast<uint32_t>(p.height);
    std::vector<uint8_t> out;
    out.reserve(54 + image);
    out.push_back('B');
    out.push_back('M');
    append(out, 54 + image, 4);  // bfSize
    append(out, 0, 4);           // bfReserved1, bfReserved2
    append(out, 54, 4);          // bfOffBits
    append(out, 40, 4);          // biSize
    append(out, static_cast<uint32_t>(p.width), 4);
    append(out, static_cast<uint32_t>(p.height), 4);
    append(out, 1, 2);           // biPlanes
    append(out, 24, 2);          // biBitCount
    append(out, 0, 4);           // biCompression BI_RGB
    append(out, image, 4);       // biSizeImage
    append(out, 3780, 4);        // biXPelsPerMeter (96 dpi)
    append(out, 3780, 4);        // biYPelsPerMeter
    append(out, 0, 4);           // biClrUsed
    append(out, 0, 4);           // biClrImportant
    // The rows straight into their place: a screen's file is a hundred megabytes.
    const size_t header = out.size();
    out.resize(header + image);
    uint8_t* at = out.data() + header;
    for (int y = p.height - 1; y >= 0; --y, at += stride) {
        const uint32_t* row = row_of(p, y);
        for (size_t x = 0; x < static_cast<size_t>(p.width); ++x) {
            at[3 * x] = static_cast<uint8_t>(row[x]);
            at[3 * x + 1] = static_cast<uint8_t>(row[x] >> 8);
            at[3 * x + 2] = static_cast<uint8_t>(row[x] >> 16);
        }
        std::fill(at + static_cast<size_t>(p.width) * 3, at + stride, uint8_t{0});
    }
    return out;
}

std::vector<uint8_t> encode_png(driver::PixelView p) {
    if (!usable(p)) return {};
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<size_t>(p.width) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep data, png_size_t length) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(s));
            v->insert(v->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Quick settings: the clipboard's copy of a whole screen is made at once when it is copied.
    // Screens compress well with the plain "sub" filter at zlib's fastest level.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < p.height; ++y) {
        const uint32_t* src = row_of(p, y);
        for (int x = 0; x < p.width; ++x) {
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(src[x] >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace win16::gdi
