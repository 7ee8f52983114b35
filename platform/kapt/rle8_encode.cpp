// RLE8: the row planner and the token writer.
#include <algorithm>

#include "rle_encode.h"
#include "rle_plan.h"

namespace kapt {

namespace {

constexpr int kLongestRun = 255;
constexpr int kShortestAbsolute = 3;

class Rle8Planner {
public:
    // Encoded run s..i: 2 bytes, for s within the run of equal pixels that ends at i - 1.
    // Absolute run s..i of n = i - s pixels, 3 <= n <= 255: 2 + n bytes, one more when n is odd;
    // written as i + 2 + (cost[s] - s) (+1), so one window per parity of s finds the best s.
    const RowPlan& plan(const uint8_t* p, int width) {
        plan_.reset(static_cast<size_t>(width));
        runs_.clear(static_cast<size_t>(width) + 1);
        absolute_[0].clear(static_cast<size_t>(width) + 1);
        absolute_[1].clear(static_cast<size_t>(width) + 1);
        auto& cost = plan_.cost;
        int run_start = 0;
        for (int i = 1; i <= width; ++i) {
            int s = i - 1;
            if (s > 0 && p[s] != p[s - 1]) run_start = s;
            runs_.push(s, cost[static_cast<size_t>(s)]);
            runs_.drop_before(std::max(run_start, i - kLongestRun));
            int64_t best = runs_.best_value() + 2;
            RowPlan::Step step{runs_.best_position(), false};

            if (int a = i - kShortestAbsolute; a >= 0) absolute_[a & 1].push(a, cost[static_cast<size_t>(a)] - a);
            for (int parity = 0; parity < 2; ++parity) {
                WindowMin& w = absolute_[parity];
                w.drop_before(i - kLongestRun);
                if (w.empty()) continue;
                int64_t c = i + 2 + w.best_value() + ((i - parity) & 1);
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
    WindowMin runs_, absolute_[2];
};

void write_row(const uint8_t* p, const RowPlan& plan, int width, std::vector<uint8_t>& out) {
    for (size_t k = 0; k < plan.steps.size(); ++k) {
        int start = plan.steps[k].start;
        int end = k + 1 < plan.steps.size() ? plan.steps[k + 1].start : width;
        auto n = static_cast<uint8_t>(end - start);
        if (!plan.steps[k].absolute) {
            out.push_back(n);
            out.push_back(p[start]);
            continue;
        }
        out.push_back(0);
        out.push_back(n);
        out.insert(out.end(), p + start, p + end);
        if (n & 1) out.push_back(0);  // to a 16-bit boundary
    }
}

}  // namespace

void encode_rle8(const IndexedPicture& picture, ByteSink& sink) {
    Rle8Planner planner;
    encode_rows(picture, sink, [&](const uint8_t* row, std::vector<uint8_t>& out) {
        write_row(row, planner.plan(row, picture.width), picture.width, out);
    });
}

}  // namespace kapt
