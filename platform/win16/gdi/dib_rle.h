// Decoding BI_RLE8 and BI_RLE4 streams: encoded runs, absolute runs, end of line, delta and end
// of bitmap. Pixels past a row's end are dropped (some writers encode the row padding); a delta
// that leaves the bitmap, a token cut short, or a stream that stops before its end-of-bitmap
// marker while rows are still open is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gdi/dib_format.h"

namespace win16::gdi {

bool decode_rle(const DibLayout& layout, const std::vector<uint32_t>& colours, const uint8_t* data,
                size_t size, PixelBuffer& out, std::string& error);

}  // namespace win16::gdi
