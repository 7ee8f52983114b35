// decode_dib: a .bmp file (with its 14-byte file header) or a packed DIB (header, colour table,
// bits) into pixels, for bitmaps, icons and cursors of the resources.
#include <cstring>

#include "gdi/dib_format.h"
#include "internal/gdi_internal.h"

namespace win16::gdi {

namespace {
constexpr size_t kFileHeaderSize = 14;

bool fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}
}  // namespace

// The two letters cannot be mistaken for a packed DIB: read as the start of a header size they
// mean at least 0x4D42, far above the 124 bytes parse_dib_header() accepts.
bool decode_dib(const uint8_t* data, size_t size, PixelBuffer& out, std::string& error) {
    if (!data) return fail(error, "no data");
    size_t header_at = 0;
    size_t bits_at = 0;
    bool file = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (file) {
        if (size < kFileHeaderSize) return fail(error, "the file header is cut short");
        header_at = kFileHeaderSize;
        // This offset counts from the start of the file, the same base as table_at, so the two can
        // be compared directly.
        bits_at = uint32_t{data[10]} | (uint32_t{data[11]} << 8) | (uint32_t{data[12]} << 16) |
                  (uint32_t{data[13]} << 24);
    }
    DibLayout layout;
    if (!parse_dib_header(data + header_at, size - header_at, layout, error)) return false;
    size_t table_at = header_at + layout.header_size;
    // Must come before read_colour_table(), which is given no length and relies on the table being
    // there.
    if (table_at + layout.table_bytes() > size) return fail(error, "the colour table is cut short");
    if (!file) bits_at = table_at + layout.table_bytes();
    // A gap between table and bits is allowed, an overlap is not.
    if (bits_at < table_at + layout.table_bytes() || bits_at > size)
        return fail(error, "the bits' offset lies outside the file");
    size_t available = size - bits_at;
    // The stated size can only narrow what the decoder sees; zero or a size beyond the data is
    // ignored.
    if (layout.compression != BI_RGB && layout.size_image != 0 && layout.size_image < available)
        available = layout.size_image;
    std::vector<uint32_t> colours = read_colour_table(layout, data + table_at);
    return decode_dib_bits(layout, colours, data + bits_at, available, out, error);
}

}  // namespace win16::gdi
