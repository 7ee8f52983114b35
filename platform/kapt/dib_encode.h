// Writing a picture as a packed DIB: BITMAPINFOHEADER, colour table, bits, rows bottom first.
#pragma once

#include <cstdint>

#include "dib_picture.h"
#include "dib_sink.h"

namespace kapt {

// The depth MakeDib picks: the least of 1, 4 and 8 bits that holds every colour exactly, else 24.
int natural_depth(const TruePicture& picture);

// Writes the packed DIB of the picture in that format, which dib_format_supported accepts. Palette
// depths get the table that quantize.h describes.
void write_packed_dib(const TruePicture& picture, int bits, uint32_t compression, ByteSink& sink);

// The header and table alone, for a DIB whose bits follow: bits_size is biSizeImage.
void write_info_header(ByteSink& sink, int width, int height, int bits, uint32_t compression,
                       uint32_t bits_size, const std::vector<uint32_t>& colours);

}  // namespace kapt
