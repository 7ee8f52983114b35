// What the RLE planners decide for a row: the cheapest cost up to each pixel and the last step
// that reaches it. Shared by the RLE8 and RLE4 encoders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "dib_sink.h"
#include "rle_window_min.h"

namespace kapt {

struct RowPlan {
    struct Step {
        int start;
        bool absolute;
    };
    std::vector<int64_t> cost;    // cost[i]: fewest bytes for the first i pixels
    std::vector<Step> last;       // last[i]: the step that ends at pixel i
    std::vector<Step> steps;      // the chosen steps, left to right

    void reset(size_t width) {
        cost.assign(width + 1, 0);
        last.assign(width + 1, Step{0, false});
    }
    // Follows last[] back from the row's end.
    void collect(int width) {
        steps.clear();
        for (int i = width; i > 0; i = last[static_cast<size_t>(i)].start) steps.push_back(last[static_cast<size_t>(i)]);
        std::reverse(steps.begin(), steps.end());
    }
};

// Closes a row: 00 00, or 00 01 after the last row.
inline void end_row(std::vector<uint8_t>& out, bool last_row) {
    out.push_back(0);
    out.push_back(last_row ? 1 : 0);
}

}  // namespace kapt
