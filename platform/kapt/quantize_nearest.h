// Nearest table colour for a pixel, exactly, without trying every entry: colour space is cut
// into cells, and a cell lists the entries that can be nearest to any colour inside it (those no
// farther from the cell than the least distance within which some entry covers the whole cell),
// closest to the cell first, so that a search stops at the first entry that cannot beat the best
// found. Lists are made when a cell is first met, each from the list of the cell twice its size
// that holds it (cells 32, 16 and 8 values wide), so that only the largest cells look at the
// whole table. Mapping a picture puts a small cache in front, since screen content repeats a few
// colours endlessly.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kapt {

class NearestColour {
public:
    // `many` lookups to come (a whole picture's pixels) are worth finer cells, whose lists cost
    // more to make and less to search.
    explicit NearestColour(std::span<const uint32_t> table, bool many = true);

    // The index of the nearest entry for every pixel of a row or picture. Runs of one colour are
    // looked up once, and the cache is dropped when it misses nearly always (a photo, where every
    // pixel differs).
    void map(std::span<const uint32_t> pixels, uint8_t* out);

    // The index of the nearest entry in squared RGB distance, among equally near ones the lowest;
    // without the cache. `hint` is an entry likely to be near (the last answer, as neighbouring
    // pixels are alike); it only speeds the search up.
    uint8_t search(uint32_t colour, uint8_t hint = 0);

    static uint32_t distance(uint32_t a, uint32_t b);

private:
    struct Cell {
        uint32_t first = 0;
        uint16_t count = 0;
        bool listed = false;
    };
    // An entry that may be nearest for a cell, with the least distance from the cell to it. That
    // distance is kept as a key, least << 8, to be compared with (distance << 8) | index.
    struct Candidate {
        uint32_t least_key;
        int16_t r, g, b;
        uint8_t index;
    };
    static constexpr int kTopShift = 5;     // cells 32 values wide, listed from the whole table
    static constexpr int kCoarseShift = 4;  // cells 16 values wide, listed from their top cell
    static constexpr int kCellShift = 3;    // cells 8 values wide, listed from their coarse cell

    // Looked up for every search, so kept to a few instructions; a list is made on first use.
    const Cell& cell_for(uint32_t colour) {
        if (!many_) return coarse_cell_for(colour);
        static_assert(kCellShift == 3, "the key below takes the top five bits of each channel");
        Cell& cell = cells_[((colour >> 9) & 0x7C00) | ((colour >> 6) & 0x3E0) | ((colour >> 3) & 0x1F)];
        return cell.listed ? cell : list_cell(cell, colour);
    }
    const Cell& coarse_cell_for(uint32_t colour) {
        static_assert(kCoarseShift == 4, "the key below takes the top four bits of each channel");
        Cell& cell = coarse_cells_[((colour >> 12) & 0xF00) | ((colour >> 8) & 0xF0) | ((colour >> 4) & 0xF)];
        return cell.listed ? cell : list_inside(cell, colour, kCoarseShift, top_cell_for(colour));
    }
    const Cell& top_cell_for(uint32_t colour) {
        static_assert(kTopShift == 5, "the key below takes the top three bits of each channel");
        Cell& cell = top_cells_[((colour >> 15) & 0x1C0) | ((colour >> 10) & 0x38) | ((colour >> 5) & 0x7)];
        if (!cell.listed) list_entries(cell, colour, kTopShift, whole_table_.data(), whole_table_.size());
        return cell;
    }
    // Lists a cell from the list of the larger cell that holds it.
    const Cell& list_inside(Cell& cell, uint32_t colour, int shift, const Cell& larger) {
        list_entries(cell, colour, shift, candidates_.data() + larger.first, larger.count);
        return cell;
    }
    const Cell& list_cell(Cell& cell, uint32_t colour) { return list_inside(cell, colour, kCellShift, coarse_cell_for(colour)); }
    // Lists those of the `count` entries at `pool` that can be nearest within the cell of
    // 2^shift values a side. The pool may lie in candidates_, which grows only at the end.
    void list_entries(Cell& cell, uint32_t colour, int shift, const Candidate* pool, size_t count);

    std::vector<uint32_t> table_;
    std::vector<Candidate> whole_table_;  // every entry, as the pool of the top cells
    bool many_;
    std::vector<Cell> top_cells_;
    std::vector<Cell> coarse_cells_;
    std::vector<Cell> cells_;
    std::vector<Candidate> candidates_;
    std::vector<uint32_t> least_;  // room for list_entries
    std::vector<uint64_t> order_;  // room for list_entries
};

}  // namespace kapt
