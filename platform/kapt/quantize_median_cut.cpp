// Variance-based median cut with k-means refinement (the method is described in quantize.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "quantize.h"
#include "quantize_nearest.h"

namespace kapt {

namespace {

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

// The same sums in integers, for the many small bins of a split. Every sum is a whole number far
// below 2^53, so the doubles made from them are exact, whatever the order they were added in.
struct IntegerMoments {
    uint64_t weight = 0, sum[3] = {0, 0, 0}, squares = 0;

    void add(const ColourCount& e) {
        const uint64_t w = e.count;
        weight += w;
        for (int a = 0; a < 3; ++a) {
            const auto v = static_cast<uint64_t>(channel(e.colour, a));
            sum[a] += w * v;
            squares += w * v * v;
        }
    }
    Moments exact() const {
        Moments m;
        m.weight = static_cast<double>(weight);
        for (int a = 0; a < 3; ++a) m.sum[a] = static_cast<double>(sum[a]);
        m.squares = static_cast<double>(squares);
        return m;
    }
};

// Splits a box of at least two colours in two, along its channel of largest variance, between
// two values of that channel where the halves keep the least squared error. The colours are
// counted by channel value (256 bins per channel) to find that channel, then summed by its values
// alone, so a split costs two passes over the box and one partition, never a sort; the halves'
// sums come from the bins.
std::pair<Box, Box> split(std::vector<ColourCount>& h, const Box& box) {
    std::array<uint64_t, 3 * 256> weights{};
    for (size_t i = box.begin; i < box.end; ++i) {
        const uint32_t c = h[i].colour, w = h[i].count;
        weights[(c >> 16) & 0xFF] += w;
        weights[256 + ((c >> 8) & 0xFF)] += w;
        weights[512 + (c & 0xFF)] += w;
    }
    int axis = 0;
    double widest = -1;
    for (int a = 0; a < 3; ++a) {
        double sq = 0;
        for (int v = 0; v < 256; ++v) sq += static_cast<double>(weights[static_cast<size_t>(a * 256 + v)]) * v * v;
        double variance = sq - box.moments.sum[a] * box.moments.sum[a] / box.moments.weight;
        if (variance > widest) {
            widest = variance;
            axis = a;
        }
    }
    std::array<IntegerMoments, 256> bins{};
    for (size_t i = box.begin; i < box.end; ++i) bins[static_cast<size_t>(channel(h[i].colour, axis))].add(h[i]);
    IntegerMoments left_sums;
    Moments left, left_at_cut;
    int cut = -1;
    double best = -1;
    for (int v = 0; v < 255; ++v) {
        const IntegerMoments& bin = bins[static_cast<size_t>(v)];
        if (bin.weight == 0) continue;
        left_sums.weight += bin.weight;
        for (int a = 0; a < 3; ++a) left_sums.sum[a] += bin.sum[a];
        left_sums.squares += bin.squares;
        left = left_sums.exact();
        Moments right = box.moments.minus(left);
        if (right.weight <= 0.5) break;  // nothing left beyond this value
        double e = left.error() + right.error();
        if (best < 0 || e < best) {
            best = e;
            cut = v;
            left_at_cut = left;
        }
    }
    auto first = h.begin() + static_cast<std::ptrdiff_t>(box.begin), last = h.begin() + static_cast<std::ptrdiff_t>(box.end);
    if (cut < 0) {  // one value along the axis: the first colour alone
        auto mid = box.begin + 1;
        return {Box{box.begin, mid, moments_of(h, box.begin, mid)}, Box{mid, box.end, moments_of(h, mid, box.end)}};
    }
    auto middle = std::partition(first, last, [&](const ColourCount& e) { return channel(e.colour, axis) <= cut; });
    auto mid = static_cast<size_t>(middle - h.begin());
    return {Box{box.begin, mid, left_at_cut}, Box{mid, box.end, box.moments.minus(left_at_cut)}};
}

// Moves each entry from `first_free` on to the mean of the colours nearest to it; entries before
// it stay where they are, and an entry nobody chose stays too. True when no entry moved.
bool refine(const std::vector<ColourCount>& h, std::vector<uint32_t>& table, size_t first_free) {
    NearestColour nearest(table, false);  // one lookup per colour of the histogram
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

}  // namespace

std::vector<uint32_t> median_cut(std::vector<ColourCount> histogram, size_t wanted) {
    if (histogram.empty() || wanted == 0) return {};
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

std::vector<uint32_t> reduce_colours(const ColourSummary& colours, size_t wanted) {
    std::vector<uint32_t> table;
    std::vector<ColourCount> rest = colours.others;
    if (colours.large.size() <= wanted) {
        for (const ColourCount& e : colours.large) table.push_back(e.colour);
    } else {  // no room for all of them: none is kept apart
        rest.insert(rest.end(), colours.large.begin(), colours.large.end());
    }
    if (rest.empty() || table.size() == wanted) return table;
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
