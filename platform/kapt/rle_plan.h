// What the RLE planners decide for a row: the cheapest cost up to each pixel and the last step
// that reaches it. Shared by the RLE8 and RLE4 encoders.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "dib_picture.h"
#include "dib_sink.h"
#include "rle_window_min.h"

namespace kapt {

struct RowPlan {
    struct Step {
        int start;
        bool absolute;
    };
    std::vector<int32_t> cost;    // cost[i]: fewest bytes for the first i pixels (rows are at most 65535 wide)
    std::vector<Step> last;       // last[i]: the step that ends at pixel i
    std::vector<Step> steps;      // the chosen steps, left to right

    // Every position is written before it is read (the planners see to it), so nothing is
    // cleared: a row costs only what is planned of it.
    void reset(size_t width) {
        cost.resize(width + 1);
        last.resize(width + 1);
        cost[0] = 0;
    }
    // Where chosen step k ends: where the next one starts, or at the row's end.
    int end_of(size_t k, int width) const { return k + 1 < steps.size() ? steps[k + 1].start : width; }
    // Follows last[] back from the row's end.
    void collect(int width) {
        steps.clear();
        for (int i = width; i > 0; i = last[static_cast<size_t>(i)].start) steps.push_back(last[static_cast<size_t>(i)]);
        std::reverse(steps.begin(), steps.end());
    }
};

// Whether every absolute run of the plan is at most `longest` pixels long.
inline bool fits_absolute_limit(const RowPlan& plan, int width, int longest) {
    for (size_t k = 0; k < plan.steps.size(); ++k) {
        const int end = plan.end_of(k, width);
        if (plan.steps[k].absolute && end - plan.steps[k].start > longest) return false;
    }
    return true;
}

// Whether about half of a row's pixels or more repeat the one `period` before them (every fourth
// is looked at): then the planners skip through runs; otherwise looking for runs costs more than
// it saves.
inline bool mostly_runs(const uint8_t* p, int width, int period) {
    int same = 0;
    for (int x = period; x < width; x += 4) same += p[x] == p[x - period];
    return 8 * same >= width;
}

// The first position from `from` on (at least `period` past the row's start) whose pixel differs
// from the one `period` before it, or the width: the end of the run (period 1) or of the
// alternation (period 2) that holds `from - period`. Eight pixels at a time, since runs on a
// screen are long.
inline int repeat_end(const uint8_t* p, int from, int width, int period) {
    int x = from;
    for (; x + 8 <= width; x += 8) {
        uint64_t here, before;
        std::memcpy(&here, p + x, 8);
        std::memcpy(&before, p + x - period, 8);
        if (const uint64_t differ = here ^ before) {
            // The lowest differing byte in memory order.
            return x + (std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ)) / 8;
        }
    }
    while (x < width && p[x] == p[x - period]) ++x;
    return x;
}

// Writes the rows bottom first, each as encode_row(row, out) makes it and closed by 00 00 (00 01
// after the last). A row equal to the one before reuses its bytes: screens repeat rows often
// (backgrounds, blank lines, borders), and planning one costs far more than comparing it.
template <class EncodeRow>
void encode_rows(const IndexedPicture& picture, ByteSink& sink, EncodeRow encode_row) {
    std::vector<uint8_t> out;
    const uint8_t* previous = nullptr;
    const auto width = static_cast<size_t>(picture.width);
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint8_t* row = picture.row(y);
        if (!previous || std::memcmp(row, previous, width) != 0) {
            out.clear();
            encode_row(row, out);
        }
        previous = row;
        sink.write(out);
        const uint8_t end[2] = {0, static_cast<uint8_t>(y == 0 ? 1 : 0)};
        sink.write(end);
    }
}

}  // namespace kapt
