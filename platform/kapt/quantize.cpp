// The colour table of a palette DIB: exact when the colours fit, chosen otherwise.
#include "quantize.h"

#include <algorithm>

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

}  // namespace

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
