// Counting a picture's colours: an open-addressing table keyed by the colour, which stops early
// when only "at most N colours?" is asked.
#include <algorithm>

#include "quantize.h"

namespace kapt {

namespace {

class ColourTable {
public:
    explicit ColourTable(size_t expected) {
        size_t capacity = 64;
        while (capacity < expected * 2) capacity *= 2;
        slots_.resize(capacity);
    }

    // Counts one pixel; false when that makes more distinct colours than the limit.
    bool add(uint32_t colour, size_t limit) {
        uint32_t key = colour + 1;  // 0 marks an empty slot
        size_t mask = slots_.size() - 1;
        for (size_t i = hash(colour) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.key == key) {
                ++s.count;
                return true;
            }
            if (s.key == 0) {
                if (used_ + 1 > limit) return false;
                s = Slot{key, 1};
                if (++used_ * 2 > slots_.size()) grow();
                return true;
            }
        }
    }

    std::vector<ColourCount> entries() const {
        std::vector<ColourCount> out;
        out.reserve(used_);
        for (const Slot& s : slots_)
            if (s.key) out.push_back(ColourCount{s.key - 1, s.count});
        // Slot order depends on the table's size; sort so that results never do.
        std::sort(out.begin(), out.end(), [](const ColourCount& a, const ColourCount& b) { return a.colour < b.colour; });
        return out;
    }

private:
    struct Slot {
        uint32_t key = 0;
        uint32_t count = 0;
    };

    // The high half of a 64-bit product: every bit of the colour reaches the low bits of the index.
    static size_t hash(uint32_t colour) { return static_cast<size_t>((colour * 0x9E3779B97F4A7C15ull) >> 32); }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (!s.key) continue;
            size_t i = hash(s.key - 1) & mask;
            while (slots_[i].key) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
};

}  // namespace

std::optional<std::vector<ColourCount>> distinct_colours(const TruePicture& picture, size_t limit) {
    ColourTable table(std::min<size_t>(limit, 4096));
    for (uint32_t p : picture.pixels)
        if (!table.add(p & 0xFFFFFF, limit)) return std::nullopt;
    return table.entries();
}

// All colours: a radix sort of the pixels (two passes of twelve bits, both counted in one read),
// then the runs counted. A photo has a million colours or more, where a hash table spends its
// time missing the cache.
std::vector<ColourCount> colour_histogram(const TruePicture& picture) {
    constexpr size_t kBuckets = 1u << 12;
    std::vector<size_t> low(kBuckets + 1), high(kBuckets + 1);
    for (uint32_t p : picture.pixels) {
        ++low[(p & 0xFFF) + 1];
        ++high[((p >> 12) & 0xFFF) + 1];
    }
    for (size_t b = 0; b < kBuckets; ++b) {
        low[b + 1] += low[b];
        high[b + 1] += high[b];
    }
    std::vector<uint32_t> by_low(picture.pixels.size()), sorted(picture.pixels.size());
    for (uint32_t p : picture.pixels) by_low[low[p & 0xFFF]++] = p & 0xFFFFFF;
    for (uint32_t p : by_low) sorted[high[p >> 12]++] = p;
    std::vector<ColourCount> out;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        out.push_back(ColourCount{sorted[i], static_cast<uint32_t>(j - i)});
        i = j;
    }
    return out;
}

}  // namespace kapt
