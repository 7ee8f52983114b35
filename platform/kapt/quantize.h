// Choosing the colour table of a palette DIB, and mapping every pixel to it.
//
// A picture with no more colours than the depth allows keeps them all: the table is exact and the
// DIB lossless (entries by falling frequency; at 1 bit the darker colour first).
//
// Otherwise, for 4 and 8 bits: variance-based median cut over the picture's exact histogram. The
// box with the largest squared error is split, along its channel of largest variance, at the point
// that leaves the least squared error in the two halves; the table is the boxes' weighted means,
// then refined by two rounds of k-means over the histogram. Screen content needs no dithering, so
// there is none. For 1 bit: the darkest and the lightest colour of the picture (by luminance,
// 0.299 R + 0.587 G + 0.114 B), which keeps text and lines readable on any background.
//
// Every pixel then takes the entry nearest to it in plain RGB distance (squared Euclidean), so
// the same colour always maps to the same entry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dib_picture.h"

namespace kapt {

struct ColourCount {
    uint32_t colour;  // 0x00RRGGBB
    uint32_t count;
};

// The picture's distinct colours with their counts, or nothing when there are more than limit.
std::optional<std::vector<ColourCount>> distinct_colours(const TruePicture& picture, size_t limit);

// Every distinct colour of the picture with its count.
std::vector<ColourCount> colour_histogram(const TruePicture& picture);

// At most `wanted` colours that stand for the histogram (median cut, refined).
std::vector<uint32_t> median_cut(std::vector<ColourCount> histogram, size_t wanted);

// The table for a DIB of 1, 4 or 8 bits, as described above.
std::vector<uint32_t> choose_colour_table(const TruePicture& picture, int bits);

// Each pixel replaced by the index of its nearest table entry.
IndexedPicture index_picture(const TruePicture& picture, std::vector<uint32_t> table);

}  // namespace kapt
