// The nearest-colour search over cells of colour space.
#include "quantize_nearest.h"

#include <algorithm>
#include <limits>

#include "quantize.h"

namespace kapt {

uint32_t NearestColour::distance(uint32_t a, uint32_t b) {
    uint32_t d = 0;
    for (int axis = 0; axis < 3; ++axis) {
        int v = channel(a, axis) - channel(b, axis);
        d += static_cast<uint32_t>(v * v);
    }
    return d;
}

NearestColour::NearestColour(std::span<const uint32_t> table, bool many)
    : table_(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(table.size(), 256))),
      many_(many),
      top_cells_(size_t{1} << (3 * (8 - kTopShift))),
      coarse_cells_(size_t{1} << (3 * (8 - kCoarseShift))),
      cells_(many ? size_t{1} << (3 * (8 - kCellShift)) : 0) {
    for (size_t i = 0; i < table_.size(); ++i)
        whole_table_.push_back(Candidate{0, static_cast<int16_t>(channel(table_[i], 0)),
                                         static_cast<int16_t>(channel(table_[i], 1)),
                                         static_cast<int16_t>(channel(table_[i], 2)), static_cast<uint8_t>(i)});
}

void NearestColour::list_entries(Cell& cell, uint32_t colour, int shift, const Candidate* pool, size_t count) {
    const int side = 1 << shift;
    int low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = (channel(colour, axis) >> shift) * side;
        high[axis] = low[axis] + side - 1;
    }
    // For each entry: its least distance to the cell and its greatest (to the farthest corner).
    std::vector<uint32_t>& least = least_;
    least.resize(count);
    uint32_t bound = std::numeric_limits<uint32_t>::max();
    for (size_t k = 0; k < count; ++k) {
        const int v[3] = {pool[k].r, pool[k].g, pool[k].b};
        uint32_t near = 0, far = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const int below = low[axis] - v[axis], above = v[axis] - high[axis];
            const int outside = std::max(std::max(below, above), 0);
            const int farthest = std::max(v[axis] - low[axis], high[axis] - v[axis]);
            near += static_cast<uint32_t>(outside * outside);
            far += static_cast<uint32_t>(farthest * farthest);
        }
        least[k] = near;
        bound = std::min(bound, far);
    }
    // Sorted as plain numbers, (least << 8) | index: the same order, far quicker than by fields.
    std::vector<uint64_t>& order = order_;
    order.clear();
    for (size_t k = 0; k < count; ++k)
        if (least[k] <= bound) order.push_back((uint64_t{least[k]} << 8) | pool[k].index);
    std::sort(order.begin(), order.end());
    // When one entry is nearest to all eight corners, it is nearest to the whole cell: the points
    // an entry wins (ties going to the lowest index) form a convex set. Such a cell lists it alone.
    // No entry is nearer to a corner than to the cell, so each corner's search stops at the
    // first entry whose distance to the cell is beyond the best found.
    const Candidate* entries = whole_table_.data();
    auto nearest_at = [&](int r, int g, int b) {
        uint32_t best = std::numeric_limits<uint32_t>::max();
        size_t best_index = 0;
        for (uint64_t key : order) {
            if ((key >> 8) > best) break;
            const auto i = static_cast<size_t>(key & 0xFF);
            const int dr = r - entries[i].r, dg = g - entries[i].g, db = b - entries[i].b;
            const auto d = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
            if (d < best || (d == best && i < best_index)) {
                best = d;
                best_index = i;
            }
        }
        return best_index;
    };
    const size_t first_corner = nearest_at(low[0], low[1], low[2]);
    bool alone = order.size() > 1;
    for (int corner = 1; alone && corner < 8; ++corner)
        alone = nearest_at(corner & 4 ? high[0] : low[0], corner & 2 ? high[1] : low[1], corner & 1 ? high[2] : low[2]) ==
                first_corner;
    if (alone) order.assign(1, first_corner);
    cell.first = static_cast<uint32_t>(candidates_.size());
    for (uint64_t key : order) {
        Candidate c = entries[key & 0xFF];
        c.least_key = static_cast<uint32_t>(key & ~uint64_t{0xFF});
        candidates_.push_back(c);
    }
    cell.count = static_cast<uint16_t>(candidates_.size() - cell.first);
    cell.listed = true;
}

uint8_t NearestColour::search(uint32_t colour, uint8_t hint) {
    if (table_.empty()) return 0;
    const Cell& cell = cell_for(colour);
    const Candidate* c = candidates_.data() + cell.first;
    if (cell.count == 1) return c->index;  // the cell's only candidate
    const int r = channel(colour, 0), g = channel(colour, 1), b = channel(colour, 2);
    // (distance << 8) | index: the least key is the nearest entry, the lowest index among equals.
    auto key_of = [&](const Candidate& e) {
        const int dr = r - e.r, dg = g - e.g, db = b - e.b;
        return static_cast<uint32_t>(dr * dr + dg * dg + db * db) << 8 | e.index;
    };
    // The hint's distance bounds the search from the start; whichever entry is nearest is a
    // candidate of the cell, so the answer is the same with any hint. A candidate farther from
    // the cell than the best distance found cannot win, nor can any after it.
    uint32_t best = key_of(whole_table_[hint < table_.size() ? hint : 0]);
    for (const Candidate* end = c + cell.count; c != end && c->least_key <= best; ++c) best = std::min(best, key_of(*c));
    return static_cast<uint8_t>(best & 0xFF);
}

void NearestColour::map(std::span<const uint32_t> pixels, uint8_t* out) {
    struct Slot {
        uint32_t key = 0;  // colour + 1; 0 is an empty slot
        uint8_t index = 0;
    };
    constexpr size_t kCacheSlots = 1u << 14;
    std::vector<Slot> cache(kCacheSlots);
    constexpr size_t kTrial = 1u << 16;  // colours looked up before the cache is judged
    uint32_t previous = 0xFFFFFFFF;
    uint8_t index = 0;
    size_t looked_up = 0, missed = 0;
    bool cached = true;
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t colour = pixels[i] & 0xFFFFFF;
        if (colour != previous) {
            previous = colour;
            if (!cached) {
                index = search(colour, index);
            } else {
                Slot& s = cache[((colour * 0x9E3779B1u) >> 18) & (kCacheSlots - 1)];
                if (s.key != colour + 1) {
                    s.key = colour + 1;
                    s.index = search(colour, index);
                    ++missed;
                }
                index = s.index;
                if (++looked_up == kTrial) cached = missed * 8 < looked_up * 7;
            }
        }
        out[i] = index;
    }
}

}  // namespace kapt
