// Nearest table colour for a pixel: an exact search over the table sorted by green, stopped as
// soon as the green distance alone exceeds the best found, behind a small cache (screen content
// repeats a few colours endlessly).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kapt {

class NearestColour {
public:
    explicit NearestColour(std::span<const uint32_t> table);

    // The index of the nearest entry; among equally near ones the lowest index.
    uint8_t index_of(uint32_t colour);
    uint8_t search(uint32_t colour) const;

    static uint32_t distance(uint32_t a, uint32_t b);

private:
    struct Entry {
        int r, g, b;
        uint8_t index;
    };
    struct Slot {
        uint32_t key = 0;  // colour + 1; 0 is an empty slot
        uint8_t index = 0;
    };
    static constexpr size_t kCacheSlots = 1u << 14;

    std::vector<Entry> by_green_;
    std::vector<Slot> cache_;
};

}  // namespace kapt
