// The colour table of a palette DIB: exact when the colours fit, chosen otherwise.
#include "quantize.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "quantize_nearest.h"

namespace kapt {

namespace {

int luminance(uint32_t c) {
    return 299 * static_cast<int>((c >> 16) & 0xFF) + 587 * static_cast<int>((c >> 8) & 0xFF) +
           114 * static_cast<int>(c & 0xFF);
}

// Darker first, then by colour value, so that equal pictures give equal tables.
bool darker(uint32_t a, uint32_t b) {
    int la = luminance(a), lb = luminance(b);
    return la != lb ? la < lb : a < b;
}

std::vector<uint32_t> exact_table(std::vector<ColourCount> colours, int bits) {
    if (bits == 1) {
        std::sort(colours.begin(), colours.end(),
                  [](const ColourCount& a, const ColourCount& b) { return darker(a.colour, b.colour); });
    } else {
        std::sort(colours.begin(), colours.end(), [](const ColourCount& a, const ColourCount& b) {
            return a.count != b.count ? a.count > b.count : a.colour < b.colour;
        });
    }
    std::vector<uint32_t> table;
    for (const ColourCount& c : colours) table.push_back(c.colour);
    return table;
}

// The colours of a picture of at most 256 of them, each with a number in the order it was first
// met: a small open-addressing table, since a screen repeats a handful of colours endlessly.
class FewColours {
public:
    // The colour's number, or -1 when it would be one more than `most`.
    int number_of(uint32_t colour, size_t most) {
        for (size_t s = slot(colour);; s = (s + 1) & (kSlots - 1)) {
            if (keys_[s] == colour + 1) return numbers_[s];
            if (keys_[s] == 0) {
                if (colours_.size() == most) return -1;
                keys_[s] = colour + 1;
                numbers_[s] = static_cast<uint8_t>(colours_.size());
                colours_.push_back(ColourCount{colour, 0});
                return numbers_[s];
            }
        }
    }
    std::vector<ColourCount>& colours() { return colours_; }

private:
    static constexpr size_t kSlots = 1024;  // at most a quarter full
    static size_t slot(uint32_t colour) { return ((colour * 0x9E3779B1u) >> 22) & (kSlots - 1); }
    std::array<uint32_t, kSlots> keys_{};  // colour + 1; 0 is an empty slot
    std::array<uint8_t, kSlots> numbers_{};
    std::vector<ColourCount> colours_;
};

// Counts and indexes in one pass, numbering colours as they come; the numbers are then turned
// into the exact table's order. Nothing when the picture has more colours than the depth holds.
std::optional<IndexedPicture> index_exactly(const TruePicture& picture, int bits) {
    const size_t most = size_t{1} << bits;
    FewColours few;
    IndexedPicture out;
    out.width = picture.width;
    out.height = picture.height;
    out.indices.resize(picture.pixels.size());
    uint8_t* index = out.indices.data();
    std::array<uint64_t, 256> counts{};
    const uint32_t* pixel = picture.pixels.data();
    const uint32_t* const end = pixel + picture.pixels.size();
    while (pixel != end) {  // a run of one colour at a time
        const uint32_t colour = *pixel & 0xFFFFFF;
        const uint32_t* run_end = pixel + 1;
        while (run_end != end && (*run_end & 0xFFFFFF) == colour) ++run_end;
        const int number = few.number_of(colour, most);
        if (number < 0) return std::nullopt;
        const auto length = static_cast<size_t>(run_end - pixel);
        counts[static_cast<size_t>(number)] += length;
        std::memset(index, number, length);
        index += length;
        pixel = run_end;
    }
    std::vector<ColourCount>& colours = few.colours();
    for (size_t i = 0; i < colours.size(); ++i) colours[i].count = static_cast<uint32_t>(counts[i]);
    out.colours = exact_table(colours, bits);
    std::array<uint8_t, 256> place{};
    bool in_order = true;
    for (size_t i = 0; i < colours.size(); ++i) {
        auto at = std::find(out.colours.begin(), out.colours.end(), colours[i].colour) - out.colours.begin();
        place[i] = static_cast<uint8_t>(at);
        in_order = in_order && place[i] == i;
    }
    if (!in_order)
        for (uint8_t& i : out.indices) i = place[i];
    return out;
}

}  // namespace

IndexedPicture quantize_picture(const TruePicture& picture, int bits) {
    if (auto exact = index_exactly(picture, bits)) return std::move(*exact);
    return index_picture(picture, choose_colour_table(picture, bits));
}

std::vector<uint32_t> choose_colour_table(const TruePicture& picture, int bits) {
    size_t most = size_t{1} << bits;
    if (picture.pixels.empty()) return {};
    if (auto exact = distinct_colours(picture, most)) return exact_table(std::move(*exact), bits);
    ColourSummary colours = summarise_colours(picture);
    if (bits > 1) return reduce_colours(colours, most);
    std::vector<uint32_t> table = choose_two_colours(picture, colours);
    std::sort(table.begin(), table.end(), darker);
    return table;
}

IndexedPicture index_picture(const TruePicture& picture, std::vector<uint32_t> table) {
    IndexedPicture out;
    out.width = picture.width;
    out.height = picture.height;
    out.indices.resize(picture.pixels.size());
    NearestColour nearest(table);
    nearest.map(picture.pixels, out.indices.data());
    out.colours = std::move(table);
    return out;
}

}  // namespace kapt
