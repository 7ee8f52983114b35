// Counting a picture's colours: an open-addressing table keyed by the colour, which stops early
// when only "at most N colours?" is asked.
#include <algorithm>
#include <cstdint>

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
        if (last_ && last_->key == key) {  // screens repeat a colour along a row
            ++last_->count;
            return true;
        }
        size_t mask = slots_.size() - 1;
        for (size_t i = hash(colour) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.key == key) {
                ++s.count;
                last_ = &s;
                return true;
            }
            if (s.key == 0) {
                if (used_ + 1 > limit) return false;
                s = Slot{key, 1};
                last_ = &s;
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
        last_ = nullptr;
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
    Slot* last_ = nullptr;
};

}  // namespace

std::optional<std::vector<ColourCount>> distinct_colours(const TruePicture& picture, size_t limit) {
    ColourTable table(std::min<size_t>(limit, 4096));
    for (uint32_t p : picture.pixels)
        if (!table.add(p & 0xFFFFFF, limit)) return std::nullopt;
    return table.entries();
}

namespace {

// Colours that cover a thousandth or more go to `notable`, a hundredth or more to `large`; the
// others stay in `exact` (the rest of them are dropped when `keep_others` is false).
void sort_out(std::vector<ColourCount>& exact, uint64_t pixels, ColourSummary& out, bool keep_others) {
    std::vector<ColourCount> others;
    for (const ColourCount& e : exact) {
        if (uint64_t{e.count} * 1000 >= pixels) out.notable.push_back(e);
        if (uint64_t{e.count} * 100 >= pixels) out.large.push_back(e);
        else if (keep_others) others.push_back(e);
    }
    std::sort(out.notable.begin(), out.notable.end(), more_frequent);
    std::sort(out.large.begin(), out.large.end(), more_frequent);
    exact = std::move(others);
}

// A group of colours that agree in the top six bits of each channel: their count, and the sums
// of the two low bits of each channel, which give the mean exactly and never overflow.
struct Group {
    uint32_t count = 0;
    uint32_t low[3] = {0, 0, 0};
};

size_t group_of(uint32_t colour) {
    return ((colour >> 6) & 0x3F000) | ((colour >> 4) & 0xFC0) | ((colour >> 2) & 0x3F);
}

}  // namespace

// Pictures of few colours are counted exactly in a hash table. Beyond kMostExactColours (a photo
// has a million or more) the pixels are summed into groups directly, and the colours of the
// groups that hold a thousandth of the picture or more are counted exactly in a second pass, so
// that a frequent colour is never lost in its group.
ColourSummary summarise_colours(const TruePicture& picture) {
    ColourSummary out;
    out.pixels = picture.pixels.size();
    if (auto exact = distinct_colours(picture, kMostExactColours)) {
        sort_out(*exact, out.pixels, out, true);
        out.others = std::move(*exact);
        return out;
    }
    std::vector<Group> groups(size_t{1} << 18);
    for (uint32_t p : picture.pixels) {
        Group& g = groups[group_of(p)];
        ++g.count;
        g.low[0] += (p >> 16) & 3;
        g.low[1] += (p >> 8) & 3;
        g.low[2] += p & 3;
    }
    std::vector<uint8_t> busy(groups.size());
    bool any_busy = false;
    for (size_t i = 0; i < groups.size(); ++i)
        if (uint64_t{groups[i].count} * 1000 >= out.pixels) busy[i] = any_busy = true;
    if (any_busy) {
        ColourTable table(4096);
        for (uint32_t p : picture.pixels)
            if (busy[group_of(p)]) table.add(p & 0xFFFFFF, SIZE_MAX);
        std::vector<ColourCount> frequent = table.entries();
        sort_out(frequent, out.pixels, out, false);
        for (const ColourCount& e : out.large) {  // out of their groups
            Group& g = groups[group_of(e.colour)];
            g.count -= e.count;
            g.low[0] -= e.count * ((e.colour >> 16) & 3);
            g.low[1] -= e.count * ((e.colour >> 8) & 3);
            g.low[2] -= e.count * (e.colour & 3);
        }
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        if (!g.count) continue;
        uint32_t colour = 0;
        for (int c = 0; c < 3; ++c) {
            uint32_t top = (static_cast<uint32_t>(i) >> (12 - 6 * c)) & 0x3F;
            colour = (colour << 8) | ((top << 2) + (2 * g.low[c] + g.count) / (2 * g.count));
        }
        out.others.push_back(ColourCount{colour, g.count});
    }
    return out;
}

}  // namespace kapt
