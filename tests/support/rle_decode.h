// Decoding an RLE8 or RLE4 stream into one index per pixel (top row first), with bounds checked
// at every token: a run past the row's end, a delta out of the picture, a stream cut short or
// without its end of bitmap are errors. Pixels that a delta or an early end skips stay 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bmp_read.h"

namespace kapt {

bool decode_rle(std::span<const uint8_t> stream, const DibLayout& layout, std::vector<uint8_t>& indices,
                StreamFacts& facts, std::string& error);

}  // namespace kapt
