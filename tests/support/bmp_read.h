// Our own BMP and packed-DIB reader. It takes everything our writer makes, the rest of the
// format's valid forms that matter (top-down rows, delta and early-end escapes, odd RLE4 absolute
// runs), and rejects damaged input with a reason: never reads outside the bytes it was given.
// Besides the pixels it reports what the stream used, so tests can hold the writer to its rules.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dib_layout.h"

namespace kapt {

// Forms that are valid but that our writer never uses, because decoders disagree on them.
struct StreamFacts {
    bool delta = false;                    // 00 02 dx dy
    bool early_end_of_line = false;        // 00 00 before the row is full
    bool early_end_of_bitmap = false;      // 00 01 before every row is full
    bool end_of_line_on_last_row = false;  // the last row closed with 00 00 before 00 01
    bool odd_rle4_absolute = false;
    bool bytes_after_end = false;          // biSizeImage longer than the stream
    bool inexact_file_header = false;      // bfOffBits leaves a gap, or bfSize is not the length

    bool follows_writer_rules() const {
        return !delta && !early_end_of_line && !early_end_of_bitmap && !end_of_line_on_last_row &&
               !odd_rle4_absolute && !bytes_after_end && !inexact_file_header;
    }
};

struct DecodedDib {
    DibLayout layout;
    std::vector<uint32_t> colours;  // 0x00RRGGBB, the table as stored
    std::vector<uint8_t> indices;   // palette depths: one per pixel, top row first
    std::vector<uint32_t> pixels;   // every depth: 0x00RRGGBB, top row first
    StreamFacts facts;
};

bool read_packed_dib(std::span<const uint8_t> packed, DecodedDib& out, std::string& error);
bool read_bmp_file(std::span<const uint8_t> file, DecodedDib& out, std::string& error);

}  // namespace kapt
