// RLE4: the row planner and the token writer. Pixels are nibbles, one per byte of the input.
#include <algorithm>

#include "rle_encode.h"
#include "rle_plan.h"

namespace kapt {

namespace {

constexpr int kLongestRun = 255;
constexpr int kLongestAbsolute = 254;  // even lengths only
constexpr int kShortestAbsolute = 4;

// Inside a long alternation (one colour or two taking turns) an absolute run never helps: one that
// ends 7 or more pixels into it costs no less than stopping it 4 pixels after its start, or where
// the alternation begins, and covering the rest with an encoded run; one that starts with 8 or more
// pixels of it costs no less than an encoded run of 4 followed by the rest. Some shortest plan
// keeps clear of both, so the planner skips them: screens are long runs mostly.
constexpr int kAbsoluteEndsWithin = 7;
constexpr int kAbsoluteStartsWithin = 8;
// Deeper still, every position's best is an encoded run from the cheapest start in the
// alternation, and that start stays the same for as long as the window of 255 reaches back to the
// alternation's start: such a stretch is filled at once.
constexpr int kShortestStretch = 4;

class Rle4Planner {
public:
    // Encoded run s..i: 2 bytes, for any s from which the pixels alternate between two values up
    // to i (p[k] == p[k + 2] throughout); that start only moves forward as i does.
    // Absolute run s..i, n = i - s even, 4 <= n <= 254: n / 2 literal bytes padded to an even
    // count, 2 + 2 * ceil(n / 4) bytes in all. Doubled, that is (2 cost[s] - s) + i + 4, plus 2
    // when n % 4 == 2: one window per s mod 4.
    const RowPlan& plan(const uint8_t* p, int width) {
        if (!mostly_runs(p, width, 2)) return plan_row<false>(p, width);
        plan_unbounded(p, width);
        if (fits_absolute_limit(plan_, width, kLongestAbsolute)) return plan_;
        return plan_row<true>(p, width);
    }

private:
    // The same plan with absolute runs of any even length, which needs no windows for them: at
    // each pixel, the cheapest absolute run still open (one per parity of its literal bytes) is
    // the one open two pixels before, a byte longer, or one starting 4 back. It chooses among more
    // plans than the exact planner does, so its plan is a shortest one whenever it keeps to the
    // limit of 254; rows of text nearly always do.
    void plan_unbounded(const uint8_t* p, int width) {
        plan_.reset(static_cast<size_t>(width));
        runs_.clear(static_cast<size_t>(width) + 1);
        auto& cost = plan_.cost;
        auto& last = plan_.last;
        // open[x & 1]: the runs open at pixel x, the last of i - 2 and i - 1 of that parity;
        // [0] with an even count of literal bytes, [1] with an odd one (padded when closed).
        OpenAbsolute open[2][2] = {{{kFar, 0}, {kFar, 0}}, {{kFar, 0}, {kFar, 0}}};
        int alternating_from = 0;
        int current_end = 0;  // the end of the alternation that holds pixel i - 1
        for (int i = 1; i <= width; ++i) {
            const int s = i - 1;
            if (s >= 2 && p[s] != p[s - 2]) alternating_from = s - 1;
            runs_.push(s, cost[static_cast<size_t>(s)]);
            runs_.drop_before(std::max(alternating_from, i - kLongestRun));
            int32_t best = runs_.best_value() + 2;
            RowPlan::Step step{runs_.best_position(), false};

            if (i - alternating_from >= kAbsoluteEndsWithin) {
                if (current_end <= s) current_end = repeat_end(p, std::max(s + 1, alternating_from + 2), width, 2);
                const int stretch_end = current_end - (kAbsoluteStartsWithin - kShortestAbsolute);
                if (stretch_end - i >= kShortestStretch) {
                    // While the window reaches back to the alternation's start, its best stays;
                    // only the last pixels of that part are read again (see plan_row).
                    const int one_window_end = std::min(stretch_end, alternating_from + kLongestRun);
                    for (int k = std::max(i, one_window_end - kShortestAbsolute); k <= one_window_end; ++k) {
                        cost[static_cast<size_t>(k)] = best;
                        last[static_cast<size_t>(k)] = step;
                    }
                    if (one_window_end - 1 >= i) runs_.push(one_window_end - 1, best);
                    // Past it, in alternations longer than an encoded run, the window slides:
                    // an encoded run from its best start, and nothing else, for each pixel.
                    for (int k = std::max(i, one_window_end + 1); k <= stretch_end; ++k) {
                        if (k > i) runs_.push(k - 1, cost[static_cast<size_t>(k - 1)]);  // i - 1 is in
                        runs_.drop_before(k - kLongestRun);
                        cost[static_cast<size_t>(k)] = runs_.best_value() + 2;
                        last[static_cast<size_t>(k)] = RowPlan::Step{runs_.best_position(), false};
                    }
                    // Open absolute runs may still reach across the stretch.
                    for (int parity = 0; parity < 2; ++parity) {
                        const int from = ((i - 1) & 1) == parity ? i - 1 : i - 2;
                        const int to = (stretch_end & 1) == parity ? stretch_end : stretch_end - 1;
                        const int bytes = (to - from) / 2;
                        OpenAbsolute (&o)[2] = open[parity];
                        if (bytes & 1) std::swap(o[0], o[1]);
                        o[0].cost += bytes;
                        o[1].cost += bytes;
                    }
                    i = stretch_end;
                    continue;
                }
            }

            OpenAbsolute (&o)[2] = open[i & 1];
            const OpenAbsolute longer_odd{o[0].cost + 1, o[0].start};
            o[0] = OpenAbsolute{o[1].cost + 1, o[1].start};
            o[1] = longer_odd;
            if (i >= kShortestAbsolute) {
                const int32_t fresh = cost[static_cast<size_t>(i - kShortestAbsolute)] + 2 + kShortestAbsolute / 2;
                if (fresh < o[0].cost) o[0] = OpenAbsolute{fresh, i - kShortestAbsolute};
            }
            if (o[0].cost < best) {
                best = o[0].cost;
                step = RowPlan::Step{o[0].start, true};
            }
            if (o[1].cost + 1 < best) {  // padded to a 16-bit boundary
                best = o[1].cost + 1;
                step = RowPlan::Step{o[1].start, true};
            }
            cost[static_cast<size_t>(i)] = best;
            last[static_cast<size_t>(i)] = step;
        }
        plan_.collect(width);
    }

    struct OpenAbsolute {
        int32_t cost;  // the row up to its start, its 2 leading bytes and its literal bytes
        int start;
    };
    static constexpr int32_t kFar = 1 << 28;  // no open run yet; stays far with a row's additions

    // Without `skips_runs` every position is planned in full, which is quicker where alternations
    // are short (a photo); the plan is a shortest one either way.
    template <bool skips_runs>
    const RowPlan& plan_row(const uint8_t* p, int width) {
        plan_.reset(static_cast<size_t>(width));
        runs_.clear(static_cast<size_t>(width) + 1);
        for (WindowMin& w : absolute_) w.clear(static_cast<size_t>(width) + 1);
        auto& cost = plan_.cost;
        int alternating_from = 0;
        int alternation_end = 0;  // the end of the alternation from the last start looked at
        int current_end = 0;      // the end of the alternation that holds pixel i - 1
        for (int i = 1; i <= width; ++i) {
            int s = i - 1;
            if (s >= 2 && p[s] != p[s - 2]) alternating_from = s - 1;
            runs_.push(s, cost[static_cast<size_t>(s)]);
            runs_.drop_before(std::max(alternating_from, i - kLongestRun));
            int32_t best = runs_.best_value() + 2;
            RowPlan::Step step{runs_.best_position(), false};

            if (skips_runs && i - alternating_from >= kAbsoluteEndsWithin) {
                if (current_end <= s) current_end = repeat_end(p, std::max(s + 1, alternating_from + 2), width, 2);
                // No absolute run ends or starts in i .. stretch_end, and the window's best stays.
                const int stretch_end = std::min(current_end - (kAbsoluteStartsWithin - kShortestAbsolute),
                                                 alternating_from + kLongestRun);
                if (stretch_end - i >= kShortestStretch) {
                    // Only the stretch's last positions are read again: the next steps start
                    // absolute runs from 4 back at most, and the window holds its last start.
                    for (int k = stretch_end - kShortestAbsolute; k <= stretch_end; ++k) {
                        cost[static_cast<size_t>(k)] = best;
                        plan_.last[static_cast<size_t>(k)] = step;
                    }
                    runs_.push(stretch_end - 1, best);  // stands for the pushes of the whole stretch
                    i = stretch_end;
                    continue;
                }
            }

            if (int a = i - kShortestAbsolute; a >= 0) {
                if (skips_runs && alternation_end <= a + 1)  // pixels a .. alternation_end - 1 take turns
                    alternation_end = repeat_end(p, a + 2, width, 2);
                if (!skips_runs || alternation_end - a < kAbsoluteStartsWithin)
                    absolute_[a & 3].push(a, 2 * cost[static_cast<size_t>(a)] - a);
            }
            if (!skips_runs || i - alternating_from < kAbsoluteEndsWithin) {
                for (int extra : {0, 2}) {
                    WindowMin& w = absolute_[(i + extra) & 3];
                    w.drop_before(i - kLongestAbsolute);  // only the windows asked: the bound only grows
                    if (w.empty()) continue;
                    int32_t c = (w.best_value() + i + 4 + extra) / 2;
                    if (c < best) {
                        best = c;
                        step = RowPlan::Step{w.best_position(), true};
                    }
                }
            }
            cost[static_cast<size_t>(i)] = best;
            plan_.last[static_cast<size_t>(i)] = step;
        }
        plan_.collect(width);
        return plan_;
    }

    RowPlan plan_;
    WindowMin runs_, absolute_[4];
};

uint8_t nibbles(uint8_t high, uint8_t low) { return static_cast<uint8_t>(((high & 15) << 4) | (low & 15)); }

// `as`: what each stored number is written as.
void write_row(const uint8_t* p, const std::array<uint8_t, 256>& as, const RowPlan& plan, int width,
               std::vector<uint8_t>& out) {
    for (size_t k = 0; k < plan.steps.size(); ++k) {
        int start = plan.steps[k].start;
        int end = plan.end_of(k, width);
        int n = end - start;
        if (!plan.steps[k].absolute) {
            out.push_back(static_cast<uint8_t>(n));
            // A run of one pixel repeats it in the low nibble, which no decoder reads.
            out.push_back(nibbles(as[p[start]], as[n > 1 ? p[start + 1] : p[start]]));
            continue;
        }
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(n));
        for (int x = start; x < end; x += 2) out.push_back(nibbles(as[p[x]], as[p[x + 1]]));
        if ((n / 2) & 1) out.push_back(0);  // to a 16-bit boundary
    }
}

}  // namespace

void encode_rle4(const IndexedPicture& picture, ByteSink& sink) {
    Rle4Planner planner;
    const std::array<uint8_t, 256> as = picture.written_indices();
    encode_rows(picture, sink, [&](const uint8_t* row, std::vector<uint8_t>& out) {
        write_row(row, as, planner.plan(row, picture.width), picture.width, out);
    });
}

}  // namespace kapt
