// Nearest table colour for a pixel, exactly, without trying every entry: colour space is cut
// into 16 x 16 x 16 cells, and a cell lists the entries that can be nearest to any colour inside
// it (those no farther from the cell than the least distance within which some entry covers the
// whole cell). Lists are made when a cell is first met. A small cache sits in front, since screen
// content repeats a few colours endlessly.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kapt {

class NearestColour {
public:
    explicit NearestColour(std::span<const uint32_t> table);

    // The index of the nearest entry in squared RGB distance; among equally near ones the lowest.
    uint8_t index_of(uint32_t colour);
    uint8_t search(uint32_t colour);

    static uint32_t distance(uint32_t a, uint32_t b);

private:
    struct Slot {
        uint32_t key = 0;  // colour + 1; 0 is an empty slot
        uint8_t index = 0;
    };
    struct Cell {
        uint32_t first = 0;
        uint16_t count = 0;
        bool listed = false;
    };
    static constexpr int kCellShift = 4;  // cells 16 values wide
    static constexpr size_t kCacheSlots = 1u << 14;

    const Cell& cell_for(uint32_t colour);

    std::vector<uint32_t> table_;
    std::vector<Cell> cells_;
    std::vector<uint8_t> candidates_;
    std::vector<Slot> cache_;
};

}  // namespace kapt
