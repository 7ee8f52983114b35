// Choosing the colour table of a palette DIB, and mapping every pixel to it.
//
// A picture with no more colours than the depth allows keeps them all: the table is exact and the
// DIB lossless (entries by falling frequency; at 1 bit the darker colour first).
//
// Otherwise, colours that cover 1 % of the picture or more (a desktop's background, a window's
// face, black text) are entries exactly, whenever all of them fit; they are what the eye checks
// first. The other entries come from a variance-based median cut over the rest of the picture's
// exact histogram: the box with the largest squared error is split, along its channel of largest
// variance, at the point that leaves the least squared error in the two halves; those entries are
// the boxes' weighted means, then refined by k-means over the histogram (the kept colours stay
// put). Screen content needs no dithering, so there is none.
//
// At 1 bit the k-means runs until it settles, which suits photos. Screens need more: letters must
// land on another colour than their background, and a plain split can fail there (magenta
// letters on white go white beside black text on a teal desktop, since magenta is nearer white
// than anything dark). So the borders between the picture's frequent colours are counted
// (neighbouring pixels of clearly different colours), and the pair that keeps the most of them
// apart wins: the k-means pair or any two frequent colours, the smaller error among equals. The
// winner then moves toward the means of its halves while no border is lost. The table has the
// darker colour first.
//
// Every pixel then takes the entry nearest to it in plain RGB distance (squared Euclidean), so
// the same colour always maps to the same entry.
#pragma once

#include <array>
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

// The order of the exact tables and of the frequent colours: most frequent first, then by colour
// value, so that equal pictures give equal tables.
inline bool more_frequent(const ColourCount& a, const ColourCount& b) {
    return a.count != b.count ? a.count > b.count : a.colour < b.colour;
}

// Channel 0 (red), 1 (green) or 2 (blue) of 0x00RRGGBB.
inline int channel(uint32_t colour, int axis) { return static_cast<int>((colour >> (16 - 8 * axis)) & 0xFF); }

// The picture's distinct colours with their counts, or nothing when there are more than limit.
std::optional<std::vector<ColourCount>> distinct_colours(const TruePicture& picture, size_t limit);

// A picture's colours, as the quantiser needs them.
struct ColourSummary {
    uint64_t pixels = 0;
    std::vector<ColourCount> large;    // exact: each covers 1 % of the picture or more
    std::vector<ColourCount> notable;  // exact: each covers a thousandth or more (large ones too)
    // Every other colour exactly; in a picture of more than kMostExactColours colours, groups of
    // colours that agree in the top six bits of each channel, each at the mean of its members
    // with their total count: the table barely changes and the cut works on a tenth of the
    // entries (pixels are still mapped to their exact nearest entry).
    std::vector<ColourCount> others;
};
constexpr size_t kMostExactColours = size_t{1} << 16;

// Both lists of exact colours come most frequent first.
ColourSummary summarise_colours(const TruePicture& picture);

// At most `wanted` colours that stand for the histogram (median cut, refined).
std::vector<uint32_t> median_cut(std::vector<ColourCount> histogram, size_t wanted);

// The table for a picture of more colours than `wanted`: the colours that cover 1 % of the
// picture or more, exactly, when all of them fit; the rest of the table cut from the others.
std::vector<uint32_t> reduce_colours(const ColourSummary& colours, size_t wanted);

// The two colours for a 1-bit DIB of a picture with more colours than two, as described above.
std::vector<uint32_t> choose_two_colours(const TruePicture& picture, const ColourSummary& colours);

// The table for a DIB of 1, 4 or 8 bits, as described above.
std::vector<uint32_t> choose_colour_table(const TruePicture& picture, int bits);

// Each pixel replaced by the index of its nearest table entry.
IndexedPicture index_picture(const TruePicture& picture, std::vector<uint32_t> table);

// A picture whose colours fit the depth, counted and indexed in one pass as its pixels come (all
// at once, or a band of rows at a time), numbering colours as they are met; the numbers are turned
// into the exact table's order at the end.
class ExactIndexer {
public:
    ExactIndexer(int width, int height, int bits);
    // The next pixels, rows top first; false once there are more colours than the depth holds
    // (or more pixels than the picture).
    bool add(std::span<const uint32_t> pixels);
    // The indexed picture, once every pixel was added.
    IndexedPicture finish() &&;
    // The same with its numbering left to the writer (IndexedPicture::numbering).
    IndexedPicture finish_numbered() &&;

private:
    // A small open-addressing table, since a screen repeats a handful of colours endlessly.
    class FewColours {
    public:
        // The colour's number, or -1 when it would be one more than `most`.
        int number_of(uint32_t colour, size_t most);
        std::vector<ColourCount>& colours() { return colours_; }

    private:
        static constexpr size_t kSlots = 1024;  // at most a quarter full
        static size_t slot(uint32_t colour) { return ((colour * 0x9E3779B1u) >> 22) & (kSlots - 1); }
        std::array<uint32_t, kSlots> keys_{};  // colour + 1; 0 is an empty slot
        std::array<uint8_t, kSlots> numbers_{};
        std::vector<ColourCount> colours_;
    };

    struct Recent {
        uint32_t colour = 0xFFFFFFFF;  // no colour: pixels are 0x00RRGGBB
        int number = 0;
    };

    int bits_;
    IndexedPicture out_;
    size_t done_ = 0;
    FewColours few_;
    Recent recent_[2];
    std::array<uint64_t, 256> counts_{};
};

// The picture as a DIB of 1, 4 or 8 bits takes it: choose_colour_table, then index_picture. A
// picture whose colours fit is counted and indexed in the same pass (screens mostly).
IndexedPicture quantize_picture(const TruePicture& picture, int bits);

}  // namespace kapt
