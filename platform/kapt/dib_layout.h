// The shape of a packed DIB (BITMAPINFOHEADER, colour table, bits), checked against the bytes
// that hold it. The writer, SaveDIB and our reader all go through it, so that they agree on what
// a valid DIB is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kapt {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kFileHeaderSize = 14;
// Bounds for pictures: wider and taller than any screen, small enough that decoding input from
// outside never asks for more than a few hundred megabytes. MakeDib keeps to them too.
constexpr int kMaxSide = 65535;
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

struct DibLayout {
    uint32_t header_size = kInfoHeaderSize;
    int width = 0, height = 0;  // height is positive; top_down tells the row order
    bool top_down = false;
    int bits = 0;
    uint32_t compression = 0;
    uint32_t colours = 0;       // colour-table entries
    size_t bits_size = 0;       // the rows (uncompressed) or the stream (RLE)

    size_t bits_offset() const { return header_size + size_t{4} * colours; }
    size_t total_size() const { return bits_offset() + bits_size; }
};

// Bytes per row of an uncompressed DIB: whole 32-bit words.
inline size_t dib_stride(int width, int bits) {
    return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
}

// 1, 4, 8 and 24 bits uncompressed; RLE8 with 8 bits; RLE4 with 4 bits.
bool dib_format_supported(int bits, uint32_t compression);

// Reads and checks a header and the colour table after it; false with a reason when the header
// is not one we write or read, or the table does not fit in the bytes given.
bool parse_dib_header(std::span<const uint8_t> header_and_table, DibLayout& layout, std::string& error);

// The same for a whole packed DIB, whose bits must fit as well.
bool parse_dib_layout(std::span<const uint8_t> packed, DibLayout& layout, std::string& error);

// Little-endian fields of bytes that came from outside; the caller has checked the length.
inline uint32_t read_u16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
inline uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace kapt
