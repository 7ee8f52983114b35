// Variance-based median cut with k-means refinement (the method is described in quantize.h).
#include <algorithm>
#include <cmath>

#include "quantize.h"
#include "quantize_nearest.h"

namespace kapt {

namespace {

int channel(uint32_t colour, int axis) { return static_cast<int>((colour >> (16 - 8 * axis)) & 0xFF); }

// Weighted sums of a set of colours: enough for its mean and its squared error.
struct Moments {
    double weight = 0, sum[3] = {0, 0, 0}, squares = 0;

    void add(const ColourCount& e) {
        double w = e.count;
        weight += w;
        for (int a = 0; a < 3; ++a) {
            double v = channel(e.colour, a);
            sum[a] += w * v;
            squares += w * v * v;
        }
    }
    Moments minus(const Moments& o) const {
        Moments m;
        m.weight = weight - o.weight;
        for (int a = 0; a < 3; ++a) m.sum[a] = sum[a] - o.sum[a];
        m.squares = squares - o.squares;
        return m;
    }
    double error() const {
        if (weight <= 0) return 0;
        double e = squares - (sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) / weight;
        return std::max(e, 0.0);
    }
    uint32_t mean() const {
        auto c = [&](int a) { return static_cast<uint32_t>(std::clamp(std::lround(sum[a] / weight), 0L, 255L)); };
        return (c(0) << 16) | (c(1) << 8) | c(2);
    }
};

struct Box {
    size_t begin, end;  // a range of the histogram
    Moments moments;
};

Moments moments_of(const std::vector<ColourCount>& h, size_t begin, size_t end) {
    Moments m;
    for (size_t i = begin; i < end; ++i) m.add(h[i]);
    return m;
}

// Splits a box of at least two colours in two, along its channel of largest variance, where the
// two halves keep the least squared error.
std::pair<Box, Box> split(std::vector<ColourCount>& h, const Box& box) {
    int axis = 0;
    double widest = -1;
    for (int a = 0; a < 3; ++a) {
        double sq = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            double v = channel(h[i].colour, a);
            sq += h[i].count * v * v;
        }
        double variance = sq - box.moments.sum[a] * box.moments.sum[a] / box.moments.weight;
        if (variance > widest) {
            widest = variance;
            axis = a;
        }
    }
    std::sort(h.begin() + static_cast<std::ptrdiff_t>(box.begin), h.begin() + static_cast<std::ptrdiff_t>(box.end),
              [axis](const ColourCount& a, const ColourCount& b) {
                  int ca = channel(a.colour, axis), cb = channel(b.colour, axis);
                  return ca != cb ? ca < cb : a.colour < b.colour;
              });
    Moments left;
    size_t cut = box.begin + 1;
    double best = -1;
    for (size_t k = box.begin + 1; k < box.end; ++k) {
        left.add(h[k - 1]);
        double e = left.error() + box.moments.minus(left).error();
        if (best < 0 || e < best) {
            best = e;
            cut = k;
        }
    }
    Box a{box.begin, cut, moments_of(h, box.begin, cut)};
    Box b{cut, box.end, moments_of(h, cut, box.end)};
    return {a, b};
}

// Moves each entry from `first_free` on to the mean of the colours nearest to it; entries before
// it stay where they are, and an entry nobody chose stays too. True when no entry moved.
bool refine(const std::vector<ColourCount>& h, std::vector<uint32_t>& table, size_t first_free) {
    NearestColour nearest(table);
    std::vector<Moments> groups(table.size());
    for (const ColourCount& e : h) groups[nearest.search(e.colour)].add(e);
    bool settled = true;
    for (size_t i = first_free; i < table.size(); ++i) {
        if (groups[i].weight <= 0) continue;
        uint32_t mean = groups[i].mean();
        settled = settled && mean == table[i];
        table[i] = mean;
    }
    return settled;
}

// Beyond this many colours the cut works on groups: colours that agree in the top six bits of
// each channel, each group standing at the mean of its members with their total count. The
// table barely changes and the cut runs on a tenth of the entries; pixels are still mapped to
// their exact nearest entry afterwards.
constexpr size_t kMostEntriesToCut = 1u << 16;

std::vector<ColourCount> grouped(const std::vector<ColourCount>& histogram) {
    std::vector<Moments> groups(size_t{1} << 18);
    for (const ColourCount& e : histogram) {
        size_t key = ((e.colour >> 6) & 0x3F000) | ((e.colour >> 4) & 0xFC0) | ((e.colour >> 2) & 0x3F);
        groups[key].add(e);
    }
    std::vector<ColourCount> out;
    for (const Moments& g : groups)
        if (g.weight > 0) out.push_back(ColourCount{g.mean(), static_cast<uint32_t>(g.weight)});
    return out;
}

}  // namespace

std::vector<uint32_t> median_cut(std::vector<ColourCount> histogram, size_t wanted) {
    if (histogram.empty() || wanted == 0) return {};
    if (histogram.size() > kMostEntriesToCut) histogram = grouped(histogram);
    std::vector<Box> boxes{Box{0, histogram.size(), moments_of(histogram, 0, histogram.size())}};
    while (boxes.size() < wanted) {
        auto widest = boxes.end();
        for (auto it = boxes.begin(); it != boxes.end(); ++it)
            if (it->end - it->begin >= 2 && (widest == boxes.end() || it->moments.error() > widest->moments.error()))
                widest = it;
        if (widest == boxes.end()) break;  // every box holds one colour
        auto [a, b] = split(histogram, *widest);
        *widest = a;
        boxes.push_back(b);
    }
    std::vector<uint32_t> table;
    for (const Box& box : boxes) table.push_back(box.moments.mean());
    for (int round = 0; round < 2; ++round) refine(histogram, table, 0);
    return table;
}

std::vector<uint32_t> reduce_colours(std::vector<ColourCount> histogram, size_t wanted) {
    uint64_t total = 0;
    for (const ColourCount& e : histogram) total += e.count;
    std::vector<ColourCount> kept, rest;
    for (const ColourCount& e : histogram) (uint64_t{e.count} * 100 >= total ? kept : rest).push_back(e);
    if (kept.size() > wanted) {  // no room for all of them: none is kept apart
        kept.clear();
        rest = std::move(histogram);
    }
    std::sort(kept.begin(), kept.end(), [](const ColourCount& a, const ColourCount& b) {
        return a.count != b.count ? a.count > b.count : a.colour < b.colour;
    });
    std::vector<uint32_t> table;
    for (const ColourCount& e : kept) table.push_back(e.colour);
    if (rest.empty() || table.size() == wanted) return table;
    if (rest.size() > kMostEntriesToCut) rest = grouped(rest);
    std::vector<uint32_t> cut = median_cut(rest, wanted - table.size());
    size_t first_free = table.size();
    table.insert(table.end(), cut.begin(), cut.end());
    // The free entries settle among the kept ones. Two colours need the most care (every pixel
    // lands on one of them), and settling them costs least.
    int rounds = wanted <= 2 ? 32 : 2;
    for (int round = 0; round < rounds; ++round)
        if (refine(rest, table, first_free)) break;
    return table;
}

}  // namespace kapt
