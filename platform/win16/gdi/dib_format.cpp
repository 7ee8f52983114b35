/*
 * Turns DIB headers, colour tables and rows of bits into 0x00RRGGBB pixels, and encodes such
 * pixels back into DIB rows. parse_dib_header() comes first: it fills the DibLayout and refuses
 * depths, sizes and compressions that the later steps do not check again. The table is then read
 * with that layout, and decode_dib_bits() makes the picture and sends the bits to the plain or the
 * run-length decoder. In the other direction, encode_dib_row() asks a ColourMatcher for table
 * indices at 8 bits and below.
 */
#include "gdi/dib_format.h"

#include <bit>
#include <algorithm>
#include <cstring>

#include "gdi/bitmap_limits.h"
#include "gdi/colour.h"
#include "gdi/dib_rle.h"
#include "win16.h"

namespace win16::gdi {

namespace {
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kLargestHeaderSize = 124;  // BITMAPV5HEADER
constexpr size_t kMaxTableEntries = 256;

// Assembling the value from bytes works at any alignment and on either byte order.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

bool fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

// The short header has unsigned 16-bit sizes, no compression field and three-byte table entries.
// The result tells whether the plane count is 1; depth and size are left to parse_dib_header().
bool parse_core_header(const uint8_t* data, DibLayout& layout) {
    layout.width = le16(data + 4);
    layout.height = le16(data + 6);
    layout.bits = le16(data + 10);
    layout.compression = BI_RGB;
    layout.table_entry_size = 3;
    // The depth is still unchecked here and may be as large as 65535, so the comparison also keeps
    // the shift within range.
    layout.table_entries = layout.bits <= 8 ? size_t{1} << layout.bits : 0;
    return le16(data + 8) == 1;
}

bool parse_info_header(const uint8_t* data, DibLayout& layout) {
    auto width = static_cast<int32_t>(le32(data + 4));
    auto height = static_cast<int32_t>(le32(data + 8));
    layout.width = width;
    layout.top_down = height < 0;
    // INT32_MIN has no positive counterpart and negating it would overflow, so it becomes 0 and
    // goes on to the size check.
    layout.height = height == INT32_MIN ? 0 : (height < 0 ? -height : height);
    layout.bits = le16(data + 14);
    layout.compression = le32(data + 16);
    layout.size_image = le32(data + 20);
    uint32_t used = le32(data + 32);
    // A stated count holds at any depth: a 24-bit DIB that names 10 colours has 10 entries lying
    // between its header and its bits.
    layout.table_entries = used != 0 ? used : (layout.bits <= 8 ? size_t{1} << layout.bits : 0);
    return le16(data + 12) == 1;
}

uint32_t fetch_pixel(const uint8_t* row, int x, int bits, const std::vector<uint32_t>& colours) {
    // An index beyond a short table gives black instead of reading past it.
    auto colour = [&](unsigned index) { return index < colours.size() ? colours[index] : kBlack; };
    switch (bits) {
    // The leftmost pixel sits in the highest bit: x = 10 is byte 1, shifted right by 5. At 4 bits
    // the even x takes the high half of the byte.
    case 1: return colour((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return colour((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
    case 8: return colour(row[x]);
    case 16: {
        unsigned v = le16(row + 2 * x);
        // Five bits per channel are widened by repeating the top bits below, so the full range is
        // reached: 31 becomes 248 + 7 = 255, and 16 becomes 128 + 4 = 132.
        unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return pixel_rgb(static_cast<int>((r << 3) | (r >> 2)), static_cast<int>((g << 3) | (g >> 2)),
                         static_cast<int>((b << 3) | (b >> 2)));
    }
    case 24: return pixel_rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: return pixel_rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
}

bool decode_rgb(const DibLayout& layout, const std::vector<uint32_t>& colours, const uint8_t* bits,
                size_t size, PixelBuffer& out, std::string& error) {
    size_t stride = layout.stride();
    if (stride * static_cast<size_t>(layout.height) > size)
        return fail(error, "the bitmap's bits are shorter than its size says");
    for (int r = 0; r < layout.height; ++r) {
        const uint8_t* row = bits + stride * static_cast<size_t>(r);
        // Rows of out run from the top down, so a bottom-up DIB puts its first stored row at
        // height - 1.
        decode_dib_row(row, layout.width, layout.bits, colours, out.row(layout.top_down ? r : layout.height - 1 - r));
    }
    return true;
}
}  // namespace

void decode_dib_row(const uint8_t* row, int width, int bits, const std::vector<uint32_t>& colours,
                    uint32_t* out) {
    // The true-colour depths of saved pictures get loops of their own, free of the per-pixel switch.
    if (bits == 24 || bits == 32) {
        const int step = bits / 8;  // blue, green, red (and an unused byte)
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Every pixel but the last read as four bytes at once: the fourth is the next
            // pixel's, inside the row, and masked off.
            for (; x + 1 < width; ++x, row += step) {
                uint32_t p;
                std::memcpy(&p, row, 4);
                out[x] = p & kRgbMask;
            }
        }
        // The last pixel is read byte by byte. Four 24-bit pixels fill a 12-byte row without
        // padding, and a four-byte read at offset 9 would go one byte past it. On a big-endian
        // machine this loop does the whole row.
        for (; x < width; ++x, row += step)
            out[x] = static_cast<uint32_t>(row[0]) | static_cast<uint32_t>(row[1]) << 8 | static_cast<uint32_t>(row[2]) << 16;
        return;
    }
    for (int x = 0; x < width; ++x) out[x] = fetch_pixel(row, x, bits, colours);
}

// For compressed bits this is the header's own figure, which may be 0; callers must allow for
// that.
size_t DibLayout::bits_size() const {
    if (compression == BI_RGB) return stride() * static_cast<size_t>(height);
    return size_image;
}

bool parse_dib_header(const uint8_t* data, size_t size, DibLayout& layout, std::string& error) {
    layout = DibLayout{};
    // Four bytes are needed to read the header's size, and the full header must be present before
    // either parser touches its fields.
    if (!data || size < 4) return fail(error, "no bitmap header");
    size_t header_size = le32(data);
    if (header_size != kCoreHeaderSize && (header_size < kInfoHeaderSize || header_size > kLargestHeaderSize))
        return fail(error, "unknown bitmap header size");
    if (size < header_size) return fail(error, "the bitmap header is cut short");
    layout.header_size = header_size;
    bool one_plane = header_size == kCoreHeaderSize ? parse_core_header(data, layout)
                                                    : parse_info_header(data, layout);
    if (!one_plane) return fail(error, "a bitmap must have one plane");
    if (!acceptable_bitmap_size(layout.width, layout.height))
        return fail(error, "the bitmap's width or height is out of range");
    static constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};
    // The decoders rely on this list: fetch_pixel() treats a depth it has no case for as 32 bits.
    if (std::find(std::begin(kDepths), std::end(kDepths), layout.bits) == std::end(kDepths))
        return fail(error, "unsupported bits per pixel");
    // The count may come straight from the header, so the limit also bounds how far callers must
    // look for the table and how much is reserved for it.
    if (layout.table_entries > kMaxTableEntries) return fail(error, "the colour table is too large");
    switch (layout.compression) {
    case BI_RGB: break;
    case BI_RLE8:
    case BI_RLE4:
        if (layout.bits != (layout.compression == BI_RLE8 ? 8 : 4))
            return fail(error, "the compression does not match the bits per pixel");
        if (layout.top_down) return fail(error, "a compressed bitmap cannot be top-down");
        break;
    default: return fail(error, "unsupported compression");
    }
    return true;
}

// No length is passed, so the caller must know that the whole table is readable. Entries are
// stored blue, green, red; a fourth byte, if there is one, is ignored.
std::vector<uint32_t> read_colour_table(const DibLayout& layout, const uint8_t* table) {
    std::vector<uint32_t> colours;
    colours.reserve(layout.table_entries);
    for (size_t i = 0; i < layout.table_entries; ++i) {
        const uint8_t* e = table + i * layout.table_entry_size;
        colours.push_back(pixel_rgb(e[2], e[1], e[0]));
    }
    return colours;
}

bool decode_dib_bits(const DibLayout& layout, const std::vector<uint32_t>& colours,
                     const uint8_t* bits, size_t size, PixelBuffer& out, std::string& error) {
    if (!bits) return fail(error, "no bits");
    // Uncompressed bits must all be there before room is made for the picture: a header of a few
    // bytes may claim hundreds of megabytes.
    if (layout.compression == BI_RGB && layout.stride() * static_cast<size_t>(layout.height) > size)
        return fail(error, "the bitmap's bits are shorter than its size says");
    // Run-length data may skip over pixels, which then keep the first table colour. Uncompressed
    // rows overwrite the background completely.
    uint32_t background = colours.empty() ? kBlack : colours.front();
    out = PixelBuffer(layout.width, layout.height, background);
    if (layout.compression == BI_RGB) return decode_rgb(layout, colours, bits, size, out, error);
    return decode_rle(layout, colours, bits, size, out, error);
}

// Finds the nearest table colour and remembers the answer, so a repeated colour costs one lookup.
// A tie goes to the lower index, and an empty table gives 0. With black and white, 0x808080 is 3 *
// 128 * 128 = 49152 from black and 3 * 127 * 127 = 48387 from white, so the result is 1.
uint8_t ColourMatcher::index_of(uint32_t pixel) {
    auto known = known_.find(pixel);
    if (known != known_.end()) return known->second;
    uint8_t best = 0;
    int best_distance = -1;
    // Stopping at 256 entries keeps the index within the byte that is returned.
    for (size_t i = 0; i < table_.size() && i < kMaxTableEntries; ++i) {
        int d = colour_distance(pixel, table_[i]);
        if (best_distance < 0 || d < best_distance) {
            best_distance = d;
            best = static_cast<uint8_t>(i);
            if (d == 0) break;
        }
    }
    known_.emplace(pixel, best);
    return best;
}

// Writes one full row including its padding, so out must have room for stride bytes. The matcher
// is consulted at 1, 4 and 8 bits.
void encode_dib_row(const uint32_t* pixels, int width, int bits, ColourMatcher& matcher,
                    uint8_t* out) {
    size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    if (bits == 32) {
        // Blue, green, red, 0: the most common depth gets a loop of its own, without the
        // per-pixel switch and the clearing pass.
        if constexpr (std::endian::native == std::endian::little) {
            for (int x = 0; x < width; ++x) {
                // The mask clears the fourth byte, which would otherwise carry the pixel's top
                // eight bits into the output.
                const uint32_t p = pixels[x] & kRgbMask;
                std::memcpy(out + static_cast<size_t>(x) * 4, &p, 4);
            }
        } else {
            for (int x = 0; x < width; ++x, out += 4) {
                const uint32_t p = pixels[x];
                out[0] = static_cast<uint8_t>(p);
                out[1] = static_cast<uint8_t>(p >> 8);
                out[2] = static_cast<uint8_t>(p >> 16);
                out[3] = 0;
            }
        }
        return;
    }
    if (bits == 24) {  // what a saved true-colour picture takes: a loop of its own too
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Every pixel but the last written as four bytes at once: the fourth lands on the
            // next pixel's first byte, which is written right after.
            for (; x + 1 < width; ++x, out += 3) {
                const uint32_t p = pixels[x];
                std::memcpy(out, &p, 4);
            }
        }
        // The last pixel takes three single bytes, because a four-byte write would pass the end of
        // a row without padding, such as one of 4 pixels in 12 bytes.
        for (; x < width; ++x, out += 3) {
            const uint32_t p = pixels[x];
            out[0] = static_cast<uint8_t>(p);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p >> 16);
        }
        // out has moved to the end of the pixels by now, so this clears just the padding: 5 pixels
        // take 15 bytes of a 16-byte row and leave one.
        std::memset(out, 0, stride - static_cast<size_t>(width) * 3);
        return;
    }
    // The row must be zero beforehand because the 1-bit and 4-bit cases add their bits with OR; it
    // also clears the padding.
    std::memset(out, 0, stride);
    for (int x = 0; x < width; ++x) {
        uint32_t p = pixels[x] & kRgbMask;
        switch (bits) {
        case 1: out[x >> 3] |= static_cast<uint8_t>((matcher.index_of(p) & 1) << (7 - (x & 7))); break;
        case 4: out[x >> 1] |= static_cast<uint8_t>((matcher.index_of(p) & 15) << ((x & 1) ? 0 : 4)); break;
        case 8: out[x] = matcher.index_of(p); break;
        case 16: {
            // Keeps the top five bits of each channel: 0xFF8040 gives 31, 16 and 8, packed as
            // 0x7E08 and stored low byte first.
            unsigned v = (((p >> 19) & 31) << 10) | (((p >> 11) & 31) << 5) | ((p >> 3) & 31);
            out[2 * x] = static_cast<uint8_t>(v);
            out[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            break;
        }
        case 24:
            out[3 * x] = static_cast<uint8_t>(p);
            out[3 * x + 1] = static_cast<uint8_t>(p >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(p >> 16);
            break;
        default:
            out[4 * x] = static_cast<uint8_t>(p);
            out[4 * x + 1] = static_cast<uint8_t>(p >> 8);
            out[4 * x + 2] = static_cast<uint8_t>(p >> 16);
            out[4 * x + 3] = 0;
            break;
        }
    }
}

}  // namespace win16::gdi
