// Reading packed DIBs and BMP files.
#include "bmp_read.h"

#include "rle_decode.h"
#include "win16.h"

namespace kapt {

namespace {

// Turns a packed DIB or a whole BMP file into pixels with the top row first. Both readers parse
// the header, find where the bits start and pass table and bits to read_dib, which loads the
// colours, unpacks plain rows or decodes RLE, then looks each index up in the table. A failure
// returns false with the reason in error, and the output may by then be partly filled.
bool fail(std::string& error, const char* why) {
    error = why;
    return false;
}

// The leftmost pixel sits in the highest bits: at 1 bit, x = 10 reads byte 1 shifted by 5; at 4
// bits, x = 3 reads the low half of byte 1.
uint8_t index_at(const uint8_t* row, int x, int bits) {
    auto ux = static_cast<size_t>(x);
    switch (bits) {
    case 1: return (row[ux / 8] >> (7 - ux % 8)) & 1;
    case 4: return (row[ux / 2] >> (ux % 2 ? 0 : 4)) & 15;
    default: return row[ux];
    }
}

// Reads stride times height bytes without checking, so the length of bits must be settled before
// the call.
void unpack_rows(const DibLayout& layout, const uint8_t* bits, DecodedDib& out) {
    size_t stride = dib_stride(layout.width, layout.bits);
    size_t count = static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height);
    if (layout.bits == 24) out.pixels.resize(count);
    else out.indices.resize(count);
    for (int y = 0; y < layout.height; ++y) {
        // Stored row k is picture row y: the same when top-down, mirrored when bottom-up.
        int stored = layout.top_down ? y : layout.height - 1 - y;
        const uint8_t* row = bits + stride * static_cast<size_t>(stored);
        size_t base = static_cast<size_t>(y) * static_cast<size_t>(layout.width);
        for (int x = 0; x < layout.width; ++x) {
            if (layout.bits == 24) {
                const uint8_t* p = row + 3 * static_cast<size_t>(x);
                // Stored blue first: bytes 10 20 30 (hex) give 0x302010.
                out.pixels[base + static_cast<size_t>(x)] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            } else {
                out.indices[base + static_cast<size_t>(x)] = index_at(row, x, layout.bits);
            }
        }
    }
}

bool colour_pixels(DecodedDib& out, std::string& error) {
    if (out.layout.bits == 24) return true;
    out.pixels.resize(out.indices.size());
    for (size_t i = 0; i < out.indices.size(); ++i) {
        // An 8-bit index can reach 255 however short the table is, so it is checked before the
        // lookup.
        if (out.indices[i] >= out.colours.size()) return fail(error, "a pixel's index is past the colour table");
        out.pixels[i] = out.colours[out.indices[i]];
    }
    return true;
}

bool read_dib(std::span<const uint8_t> packed, std::span<const uint8_t> bits, const DibLayout& layout,
              DecodedDib& out, std::string& error) {
    out.layout = layout;
    if (layout.bits <= 8) {
        out.colours.resize(layout.colours);
        const uint8_t* table = packed.data() + layout.header_size;
        for (size_t i = 0; i < layout.colours; ++i) out.colours[i] = read_u32(table + 4 * i) & 0xFFFFFF;
    }
    // The RLE stream is cut to its declared size, so file bytes beyond it are not taken for
    // stream.
    if (layout.compression == BI_RGB) unpack_rows(layout, bits.data(), out);
    else if (!decode_rle(bits.first(layout.bits_size), layout, out.indices, out.facts, error)) return false;
    return colour_pixels(out, error);
}

}  // namespace

bool read_packed_dib(std::span<const uint8_t> packed, DecodedDib& out, std::string& error) {
    // The RLE decoder sets facts to true but never back to false, so an earlier result has to be
    // cleared first.
    out = DecodedDib{};
    DibLayout layout;
    if (!parse_dib_layout(packed, layout, error)) return false;
    return read_dib(packed, packed.subspan(layout.bits_offset()), layout, out, error);
}

bool read_bmp_file(std::span<const uint8_t> file, DecodedDib& out, std::string& error) {
    out = DecodedDib{};
    if (file.size() < kFileHeaderSize || file[0] != 'B' || file[1] != 'M') return fail(error, "not a BMP file");
    uint32_t file_size = read_u32(file.data() + 2);
    uint32_t off_bits = read_u32(file.data() + 10);
    if (off_bits < kFileHeaderSize || off_bits > file.size()) return fail(error, "bits offset out of range");
    // The header and table lie between the file header and the bits; the bits start at bfOffBits.
    std::span<const uint8_t> packed = file.subspan(kFileHeaderSize, off_bits - kFileHeaderSize);
    DibLayout layout;
    // This span stops where the bits begin, so the bits' length is checked separately below.
    if (!parse_dib_header(packed, layout, error)) return false;
    std::span<const uint8_t> bits = file.subspan(off_bits);
    if (layout.bits_size > bits.size()) return fail(error, "bits cut short");
    if (!read_dib(packed, bits, layout, out, error)) return false;
    // These mismatches do not refuse the file; they are only reported.
    out.facts.inexact_file_header =
        off_bits != kFileHeaderSize + layout.bits_offset() || file_size != file.size() || bits.size() != layout.bits_size;
    return true;
}

}  // namespace kapt
