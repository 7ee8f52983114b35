// Checking a packed DIB's header before anything trusts it.
#include "dib_layout.h"

#include "win16.h"

namespace kapt {

// Turns the leading bytes of a packed DIB into a DibLayout, or refuses them with a reason.
// parse_dib_header checks the fixed fields in an order where each check makes the arithmetic after
// it hold, then works out the sizes of the table and the bits. parse_dib_layout runs it first and
// adds the check that the bits fit too. Both fill a local layout and copy it out on success, so a
// refusal leaves the caller's layout as it was.
bool dib_format_supported(int bits, uint32_t compression) {
    switch (compression) {
    case BI_RGB: return bits == 1 || bits == 4 || bits == 8 || bits == 24;
    case BI_RLE8: return bits == 8;
    case BI_RLE4: return bits == 4;
    default: return false;
    }
}

namespace {

bool fail(std::string& error, const char* why) {
    error = why;
    return false;
}

}  // namespace

bool parse_dib_header(std::span<const uint8_t> packed, DibLayout& layout, std::string& error) {
    if (packed.size() < kInfoHeaderSize) return fail(error, "shorter than a bitmap header");
    const uint8_t* h = packed.data();
    DibLayout out;
    out.header_size = read_u32(h);
    // Later header versions only add fields after these (none of which matters without bit
    // fields); the colour table follows whichever header it is.
    switch (out.header_size) {
    case 40: case 52: case 56: case 108: case 124: break;
    default: return fail(error, "unknown header size");
    }
    if (out.header_size > packed.size()) return fail(error, "header cut short");
    auto width = static_cast<int32_t>(read_u32(h + 4));
    auto height = static_cast<int32_t>(read_u32(h + 8));
    uint32_t planes = read_u16(h + 12);
    out.bits = static_cast<int>(read_u16(h + 14));
    out.compression = read_u32(h + 16);
    uint32_t size_image = read_u32(h + 20);
    uint32_t clr_used = read_u32(h + 32);

    if (planes != 1) return fail(error, "planes is not 1");
    if (!dib_format_supported(out.bits, out.compression)) return fail(error, "unsupported depth or compression");
    if (width <= 0 || width > kMaxSide) return fail(error, "width out of range");
    // The lower bound also keeps INT32_MIN away from the negation below, which would overflow.
    if (height == 0 || height < -kMaxSide || height > kMaxSide) return fail(error, "height out of range");
    out.width = width;
    out.top_down = height < 0;
    out.height = out.top_down ? -height : height;
    // Two sides of 65535 multiply to more than an int holds, hence 64 bits; 8192 by 8192 is
    // exactly kMaxPixels and passes.
    if (static_cast<uint64_t>(out.width) * static_cast<uint64_t>(out.height) > kMaxPixels)
        return fail(error, "picture too large");
    if (out.top_down && out.compression != BI_RGB) return fail(error, "compressed bitmaps cannot be top-down");

    if (out.bits <= 8) {
        uint32_t most = 1u << out.bits;
        if (clr_used > most) return fail(error, "more colours than the depth allows");
        // Zero stands for a full table: at 4 bits that is 16 entries, so with a 40-byte header the
        // bits start at 40 + 64 = 104.
        out.colours = clr_used ? clr_used : most;
    } else {
        // A true-colour DIB may carry a table as a hint for palette displays; it is skipped.
        if (clr_used > 256) return fail(error, "colour table too large");
        out.colours = clr_used;
    }

    if (out.compression == BI_RGB) {
        out.bits_size = dib_stride(out.width, out.bits) * static_cast<size_t>(out.height);
    } else {
        if (size_image == 0) return fail(error, "compressed bitmap without its size");
        out.bits_size = size_image;
    }
    // Only the table has to fit here; bits_size may still reach past the bytes given.
    if (out.bits_offset() > packed.size()) return fail(error, "colour table cut short");
    layout = out;
    return true;
}

bool parse_dib_layout(std::span<const uint8_t> packed, DibLayout& layout, std::string& error) {
    DibLayout out;
    if (!parse_dib_header(packed, out, error)) return false;
    // The subtraction cannot wrap, because parse_dib_header has already held bits_offset to the
    // packed size. Extra bytes after the bits are accepted.
    if (out.bits_size > packed.size() - out.bits_offset()) return fail(error, "bits cut short");
    layout = out;
    return true;
}

}  // namespace kapt
