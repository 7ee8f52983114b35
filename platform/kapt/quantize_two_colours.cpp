// The two colours of a 1-bit DIB that has more colours than two (the method is in quantize.h).
#include <algorithm>
#include <array>
#include <limits>

#include "quantize.h"
#include "quantize_nearest.h"

namespace kapt {

namespace {

// Colours that take part in the search for readable pairs: the most frequent ones, each covering
// at least a thousandth of the picture.
constexpr size_t kMostNotable = 32;
// Neighbours closer than this (squared RGB distance) are shading or noise, not letters on a
// background.
constexpr uint32_t kLeastContrast = 3 * 40 * 40;

struct Notable {
    std::vector<uint32_t> colours;
    std::vector<uint64_t> borders;  // borders[i * n + j]: neighbouring pixels of colours i and j
};

// Looks a colour up among at most kMostNotable, by a small table indexed by a hash.
class NotableIds {
public:
    explicit NotableIds(const std::vector<uint32_t>& colours) {
        for (size_t i = 0; i < colours.size(); ++i) {
            size_t s = slot(colours[i]);
            while (keys_[s]) s = (s + 1) & (kSlots - 1);
            keys_[s] = colours[i] + 1;
            ids_[s] = static_cast<uint8_t>(i);
        }
    }
    int find(uint32_t colour) const {
        for (size_t s = slot(colour);; s = (s + 1) & (kSlots - 1)) {
            if (keys_[s] == colour + 1) return ids_[s];
            if (!keys_[s]) return -1;
        }
    }

private:
    static constexpr size_t kSlots = 256;
    static size_t slot(uint32_t colour) { return ((colour * 0x9E3779B1u) >> 24) & (kSlots - 1); }
    std::array<uint32_t, kSlots> keys_{};
    std::array<uint8_t, kSlots> ids_{};
};

Notable notable_borders(const TruePicture& picture, const std::vector<ColourCount>& frequent) {
    Notable out;
    for (size_t i = 0; i < frequent.size() && i < kMostNotable; ++i) out.colours.push_back(frequent[i].colour);
    const size_t n = out.colours.size();
    if (n < 2) return out;
    out.borders.assign(n * n, 0);
    NotableIds ids(out.colours);
    auto meet = [&](uint32_t a, uint32_t b) {
        a &= 0xFFFFFF;
        b &= 0xFFFFFF;
        if (a == b || NearestColour::distance(a, b) < kLeastContrast) return;
        int i = ids.find(a), j = ids.find(b);
        if (i >= 0 && j >= 0) ++out.borders[static_cast<size_t>(std::min(i, j)) * n + static_cast<size_t>(std::max(i, j))];
    };
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = picture.row(y);
        const uint32_t* below = y + 1 < picture.height ? picture.row(y + 1) : nullptr;
        for (int x = 0; x < picture.width; ++x) {
            if (x + 1 < picture.width && row[x] != row[x + 1]) meet(row[x], row[x + 1]);
            if (below && row[x] != below[x]) meet(row[x], below[x]);
        }
    }
    return out;
}

// Which of two colours a colour takes: 0 for a, 1 for b; the lower index among equally near.
int side(uint32_t colour, uint32_t a, uint32_t b) {
    return NearestColour::distance(colour, b) < NearestColour::distance(colour, a) ? 1 : 0;
}

// How many neighbouring pixels of notable colours stay apart with the pair a, b.
uint64_t borders_kept(const Notable& notable, uint32_t a, uint32_t b) {
    const size_t n = notable.colours.size();
    std::vector<int> sides(n);
    for (size_t i = 0; i < n; ++i) sides[i] = side(notable.colours[i], a, b);
    uint64_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (sides[i] != sides[j]) kept += notable.borders[i * n + j];
    return kept;
}

// The picture in a few thousand weighted colours (the top four bits of each channel), enough to
// compare the error of two pairs.
std::vector<ColourCount> summary(const std::vector<ColourCount>& histogram) {
    struct Sum {
        uint64_t weight = 0, r = 0, g = 0, b = 0;
    };
    std::vector<Sum> groups(4096);
    for (const ColourCount& e : histogram) {
        Sum& s = groups[((e.colour >> 12) & 0xF00) | ((e.colour >> 8) & 0xF0) | ((e.colour >> 4) & 0xF)];
        s.weight += e.count;
        s.r += uint64_t{e.count} * ((e.colour >> 16) & 0xFF);
        s.g += uint64_t{e.count} * ((e.colour >> 8) & 0xFF);
        s.b += uint64_t{e.count} * (e.colour & 0xFF);
    }
    std::vector<ColourCount> out;
    for (const Sum& s : groups)
        if (s.weight)
            out.push_back(ColourCount{static_cast<uint32_t>(((s.r / s.weight) << 16) | ((s.g / s.weight) << 8) | (s.b / s.weight)),
                                      static_cast<uint32_t>(std::min<uint64_t>(s.weight, UINT32_MAX))});
    return out;
}

double error_of(const std::vector<ColourCount>& colours, uint32_t a, uint32_t b) {
    double sum = 0;
    for (const ColourCount& e : colours)
        sum += static_cast<double>(e.count) * std::min(NearestColour::distance(e.colour, a), NearestColour::distance(e.colour, b));
    return sum;
}

}  // namespace

std::vector<uint32_t> choose_two_colours(const TruePicture& picture, const ColourSummary& colours) {
    std::vector<uint32_t> best = reduce_colours(colours, 2);
    if (best.size() < 2) return best;
    Notable notable = notable_borders(picture, colours.notable);
    const size_t n = notable.colours.size();
    if (n < 2 || std::all_of(notable.borders.begin(), notable.borders.end(), [](uint64_t b) { return b == 0; }))
        return best;

    // A colour that covers a hundredth of the picture is kept as it is; two such are the table.
    std::vector<uint32_t> large;
    for (const ColourCount& e : colours.large) large.push_back(e.colour);
    if (large.size() == 2) return large;

    std::vector<ColourCount> all = colours.others;
    all.insert(all.end(), colours.large.begin(), colours.large.end());
    std::vector<ColourCount> brief = summary(all);
    uint64_t best_kept = borders_kept(notable, best[0], best[1]);
    double best_error = error_of(brief, best[0], best[1]);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            uint32_t a = notable.colours[i], b = notable.colours[j];
            if (large.size() == 1 && a != large[0] && b != large[0]) continue;
            uint64_t kept = borders_kept(notable, a, b);
            if (kept < best_kept) continue;
            double error = error_of(brief, a, b);
            if (kept > best_kept || error < best_error) {
                best = {a, b};
                best_kept = kept;
                best_error = error;
            }
        }
    // Each entry moves to the mean of its colours while that keeps every border and lowers the
    // error; a kept large colour stays.
    for (int round = 0; round < 8; ++round) {
        uint64_t sum[2][3] = {}, weight[2] = {};
        for (const ColourCount& e : brief) {
            int s = side(e.colour, best[0], best[1]);
            weight[s] += e.count;
            for (int c = 0; c < 3; ++c) sum[s][c] += uint64_t{e.count} * static_cast<uint64_t>(channel(e.colour, c));
        }
        std::vector<uint32_t> moved = best;
        for (int s = 0; s < 2; ++s) {
            if (!weight[s] || (large.size() == 1 && best[static_cast<size_t>(s)] == large[0])) continue;
            moved[static_cast<size_t>(s)] = static_cast<uint32_t>(((sum[s][0] / weight[s]) << 16) |
                                                                  ((sum[s][1] / weight[s]) << 8) | (sum[s][2] / weight[s]));
        }
        if (moved == best || borders_kept(notable, moved[0], moved[1]) < best_kept) break;
        double error = error_of(brief, moved[0], moved[1]);
        if (error >= best_error) break;
        best = moved;
        best_error = error;
    }
    return best;
}

}  // namespace kapt
