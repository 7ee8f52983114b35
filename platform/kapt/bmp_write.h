// A BMP file from a packed DIB: BITMAPFILEHEADER, then the header, table and bits unchanged. The
// file writer and the clipboard's image/bmp both use it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dib_layout.h"
#include "dib_sink.h"

namespace kapt {

// Writes nothing and gives the reason when the packed DIB is not valid. Bytes past the DIB's end
// (a block rounded up) are left out.
bool write_bmp_file(std::span<const uint8_t> packed_dib, ByteSink& sink, std::string& error);

// The same for a packed DIB whose layout parse_dib_layout has already given.
bool write_bmp_file(const DibLayout& layout, std::span<const uint8_t> packed_dib, ByteSink& sink, std::string& error);

}  // namespace kapt
