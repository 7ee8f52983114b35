// Writing a picture as a packed DIB: BITMAPINFOHEADER, colour table, bits, rows bottom first.
#pragma once

#include <cstdint>

#include "dib_layout.h"
#include "dib_picture.h"
#include "dib_sink.h"

namespace kapt {

// The depth MakeDib picks: the least of 1, 4 and 8 bits that holds every colour exactly, else 24.
int natural_depth(const TruePicture& picture);

// A picture on its way to a packed DIB of a given format: the colour table chosen, the pixels
// indexed, an RLE stream encoded. Its layout gives the DIB's exact size before any byte of it is
// written, so that the DIB can go straight into a block of that size.
class PreparedDib {
public:
    // In a format that dib_format_supported accepts. Palette depths get the table that
    // quantize.h describes. The picture must outlive the result (24 bits reads it when written).
    PreparedDib(const TruePicture& picture, int bits, uint32_t compression);
    // A picture already indexed (exactly, or to a chosen table), for 1, 4 or 8 bits.
    PreparedDib(IndexedPicture indexed, int bits, uint32_t compression);

    const DibLayout& layout() const { return layout_; }
    void write(ByteSink& sink) const;

private:
    void encode(int bits, uint32_t compression);

    const TruePicture* picture_ = nullptr;  // 24 bits
    DibLayout layout_;
    IndexedPicture indexed_;      // palette depths
    std::vector<uint8_t> stream_;  // RLE
};

// Writes the packed DIB of the picture in that format.
void write_packed_dib(const TruePicture& picture, int bits, uint32_t compression, ByteSink& sink);

// The header and table alone, for a DIB whose bits follow: bits_size is biSizeImage.
void write_info_header(ByteSink& sink, int width, int height, int bits, uint32_t compression,
                       uint32_t bits_size, const std::vector<uint32_t>& colours);

}  // namespace kapt
