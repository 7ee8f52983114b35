// The nearest-colour search.
#include "quantize_nearest.h"

#include <algorithm>
#include <limits>

namespace kapt {

namespace {
int red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(uint32_t c) { return static_cast<int>(c & 0xFF); }
}  // namespace

uint32_t NearestColour::distance(uint32_t a, uint32_t b) {
    int dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
    return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

NearestColour::NearestColour(std::span<const uint32_t> table) : cache_(kCacheSlots) {
    size_t n = std::min<size_t>(table.size(), 256);
    for (size_t i = 0; i < n; ++i)
        by_green_.push_back(Entry{red(table[i]), green(table[i]), blue(table[i]), static_cast<uint8_t>(i)});
    std::stable_sort(by_green_.begin(), by_green_.end(), [](const Entry& a, const Entry& b) { return a.g < b.g; });
}

uint8_t NearestColour::search(uint32_t colour) const {
    if (by_green_.empty()) return 0;
    const int r = red(colour), g = green(colour), b = blue(colour);
    auto start = std::lower_bound(by_green_.begin(), by_green_.end(), g,
                                  [](const Entry& e, int value) { return e.g < value; });
    int best = std::numeric_limits<int>::max();
    uint8_t best_index = 0;
    auto consider = [&](const Entry& e) {
        int dr = e.r - r, dg = e.g - g, db = e.b - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < best || (d == best && e.index < best_index)) {
            best = d;
            best_index = e.index;
        }
    };
    // Outwards from the green value in both directions; a side ends once its green distance
    // alone is beyond the best (equal still counts, for the lowest index among ties).
    auto up = start, down = start;
    bool up_open = up != by_green_.end(), down_open = down != by_green_.begin();
    while (up_open || down_open) {
        if (up_open) {
            int dg = up->g - g;
            if (dg * dg > best) up_open = false;
            else {
                consider(*up);
                up_open = ++up != by_green_.end();
            }
        }
        if (down_open) {
            const Entry& e = *(down - 1);
            int dg = g - e.g;
            if (dg * dg > best) down_open = false;
            else {
                consider(e);
                down_open = --down != by_green_.begin();
            }
        }
    }
    return best_index;
}

uint8_t NearestColour::index_of(uint32_t colour) {
    colour &= 0xFFFFFF;
    size_t slot = ((colour * 0x9E3779B1u) >> 18) & (kCacheSlots - 1);
    Slot& s = cache_[slot];
    if (s.key != colour + 1) {
        s.key = colour + 1;
        s.index = search(colour);
    }
    return s.index;
}

}  // namespace kapt
