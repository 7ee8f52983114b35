// The RLE8 and RLE4 encoders.
//
// Each row is planned for the fewest bytes: a shortest path over the row's pixels, where a step
// is an encoded run (2 bytes) or an absolute run (2 bytes plus the literals, padded to a 16-bit
// boundary). Sliding-window minima make it linear in the row's width. The streams keep to the
// rules under which every common decoder agrees: exactly `width` pixels per row, every row but the
// last closed by 00 00 and the last by 00 01 alone, no delta and no early end, absolute runs of
// 3 to 255 pixels (RLE4: even lengths only, 4 to 254), rows bottom first.
#pragma once

#include "dib_picture.h"
#include "dib_sink.h"

namespace kapt {

// Indices below 256; writes the whole stream, end of bitmap included.
void encode_rle8(const IndexedPicture& picture, ByteSink& sink);

// Indices below 16. An encoded run draws two alternating colours (high nibble first), which
// covers dithers and checkerboards.
void encode_rle4(const IndexedPicture& picture, ByteSink& sink);

}  // namespace kapt
