// RLE4: the row planner and the token writer. Pixels are nibbles, one per byte of the input.
#include <algorithm>

#include "rle_encode.h"
#include "rle_plan.h"

namespace kapt {

namespace {

constexpr int kLongestRun = 255;
constexpr int kLongestAbsolute = 254;  // even lengths only
constexpr int kShortestAbsolute = 4;

class Rle4Planner {
public:
    // Encoded run s..i: 2 bytes, for any s from which the pixels alternate between two values up
    // to i (p[k] == p[k + 2] throughout); that start only moves forward as i does.
    // Absolute run s..i, n = i - s even, 4 <= n <= 254: n / 2 literal bytes padded to an even
    // count, 2 + 2 * ceil(n / 4) bytes in all. Doubled, that is (2 cost[s] - s) + i + 4, plus 2
    // when n % 4 == 2: one window per s mod 4.
    const RowPlan& plan(const uint8_t* p, int width) {
        plan_.reset(static_cast<size_t>(width));
        runs_.clear(static_cast<size_t>(width) + 1);
        for (WindowMin& w : absolute_) w.clear(static_cast<size_t>(width) + 1);
        auto& cost = plan_.cost;
        int alternating_from = 0;
        for (int i = 1; i <= width; ++i) {
            int s = i - 1;
            if (s >= 2 && p[s] != p[s - 2]) alternating_from = s - 1;
            runs_.push(s, cost[static_cast<size_t>(s)]);
            runs_.drop_before(std::max(alternating_from, i - kLongestRun));
            int64_t best = runs_.best_value() + 2;
            RowPlan::Step step{runs_.best_position(), false};

            if (int a = i - kShortestAbsolute; a >= 0) absolute_[a & 3].push(a, 2 * cost[static_cast<size_t>(a)] - a);
            for (int extra : {0, 2}) {
                WindowMin& w = absolute_[(i + extra) & 3];
                w.drop_before(i - kLongestAbsolute);  // only the windows asked: the bound only grows
                if (w.empty()) continue;
                int64_t c = (w.best_value() + i + 4 + extra) / 2;
                if (c < best) {
                    best = c;
                    step = RowPlan::Step{w.best_position(), true};
                }
            }
            cost[static_cast<size_t>(i)] = best;
            plan_.last[static_cast<size_t>(i)] = step;
        }
        plan_.collect(width);
        return plan_;
    }

private:
    RowPlan plan_;
    WindowMin runs_, absolute_[4];
};

uint8_t nibbles(uint8_t high, uint8_t low) { return static_cast<uint8_t>(((high & 15) << 4) | (low & 15)); }

void write_row(const uint8_t* p, const RowPlan& plan, int width, std::vector<uint8_t>& out) {
    for (size_t k = 0; k < plan.steps.size(); ++k) {
        int start = plan.steps[k].start;
        int end = k + 1 < plan.steps.size() ? plan.steps[k + 1].start : width;
        int n = end - start;
        if (!plan.steps[k].absolute) {
            out.push_back(static_cast<uint8_t>(n));
            // A run of one pixel repeats it in the low nibble, which no decoder reads.
            out.push_back(nibbles(p[start], n > 1 ? p[start + 1] : p[start]));
            continue;
        }
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(n));
        for (int x = start; x < end; x += 2) out.push_back(nibbles(p[x], p[x + 1]));
        if ((n / 2) & 1) out.push_back(0);  // to a 16-bit boundary
    }
}

}  // namespace

void encode_rle4(const IndexedPicture& picture, ByteSink& sink) {
    Rle4Planner planner;
    encode_rows(picture, sink, [&](const uint8_t* row, std::vector<uint8_t>& out) {
        write_row(row, planner.plan(row, picture.width), picture.width, out);
    });
}

}  // namespace kapt
