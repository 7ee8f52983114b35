// Device-independent bitmaps: reading their headers and colour tables, decoding their bits
// (BI_RGB at 1/4/8/16/24/32 bits, BI_RLE8, BI_RLE4) and encoding rows for GetDIBits. All input
// is untrusted: every read is checked against the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal/pixel_buffer.h"

namespace win16::gdi {

struct DibLayout {
    int width = 0;
    int height = 0;            // rows, always positive
    bool top_down = false;     // first row in the data is the top one
    int bits = 0;
    uint32_t compression = 0;  // BI_RGB, BI_RLE8, BI_RLE4
    uint32_t size_image = 0;   // as the header says (the stream length for RLE)
    size_t header_size = 0;    // bytes of the header itself
    size_t table_entries = 0;  // colour-table entries that follow the header
    size_t table_entry_size = 4;  // 3 after the old 12-byte core header

    // Bytes of one uncompressed row, padded to 32 bits.
    size_t stride() const { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }
    size_t table_bytes() const { return table_entries * table_entry_size; }
    // The bytes the bits take: the whole rows for BI_RGB, size_image for RLE.
    size_t bits_size() const;
};

// Reads the info header at data (BITMAPINFOHEADER or a later, larger one, or the 12-byte core
// header) and checks that it describes something this layer can draw.
bool parse_dib_header(const uint8_t* data, size_t size, DibLayout& layout, std::string& error);

// The colour table (RGBQUAD or, after a core header, RGBTRIPLE entries) as 0x00RRGGBB.
std::vector<uint32_t> read_colour_table(const DibLayout& layout, const uint8_t* table);

// Decodes size bytes of bits into out (top row first). Indices outside the table are black;
// pixels an RLE stream skips get the table's first colour.
bool decode_dib_bits(const DibLayout& layout, const std::vector<uint32_t>& colours,
                     const uint8_t* bits, size_t size, PixelBuffer& out, std::string& error);

// Decodes one uncompressed DIB row of the layout's depth into width 0x00RRGGBB pixels.
void decode_dib_row(const uint8_t* row, int width, int bits, const std::vector<uint32_t>& colours,
                    uint32_t* out);

// The nearest entry of a colour table, remembered per colour (screens have few colours).
class ColourMatcher {
public:
    explicit ColourMatcher(std::vector<uint32_t> table) : table_(std::move(table)) {}
    uint8_t index_of(uint32_t pixel);

private:
    std::vector<uint32_t> table_;
    std::unordered_map<uint32_t, uint8_t> known_;
};

// Writes one row of 0x00RRGGBB pixels as a DIB row of the given depth (1, 4, 8, 16, 24, 32);
// the row's padding bytes are set to 0.
void encode_dib_row(const uint32_t* pixels, int width, int bits, ColourMatcher& matcher,
                    uint8_t* out);

}  // namespace win16::gdi
