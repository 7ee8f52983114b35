// RLE8: the row planner and the token writer.
#include <algorithm>

#include "rle_encode.h"
#include "rle_plan.h"

namespace kapt {

namespace {

constexpr int kLongestRun = 255;
constexpr int kShortestAbsolute = 3;

// Inside a long run of one colour an absolute run never helps: one that ends 5 or more pixels into
// the run costs no less than stopping it at the run's start (or 2 pixels later, to keep it 3 long)
// and covering the rest with an encoded run; one that starts with 6 or more pixels of a run costs
// more than an encoded run up to near the run's end followed by the absolute. A plan keeping
// clear of both is still a shortest one, so the planner skips them: screens are long runs mostly.
constexpr int kAbsoluteEndsWithin = 5;
constexpr int kAbsoluteStartsWithin = 6;
// Deeper still, every position's best is an encoded run from the cheapest start in the run, and
// that start stays the same for as long as the window of 255 reaches back to the run's start: such
// a stretch is filled at once.
constexpr int kShortestStretch = 4;

class Rle8Planner {
public:
    // Encoded run s..i: 2 bytes, for s within the run of equal pixels that ends at i - 1. A row's
    // first i pixels never cost less than its first i - 1 (cut a shortest plan's last step by a
    // pixel: a run or an absolute run of 4 or more costs no more, one of 3 becomes runs of at most
    // 4 bytes), so the cheapest such s is the first the window allows: no search.
    // Absolute run s..i of n = i - s pixels, 3 <= n <= 255: 2 + n bytes, one more when n is odd;
    // written as i + 2 + (cost[s] - s) (+1), so one window per parity of s finds the best s.
    const RowPlan& plan(const uint8_t* p, int width) {
        if (!mostly_runs(p, width, 1)) return plan_dense(p, width);
        plan_unbounded(p, width);
        if (fits_absolute_limit(plan_, width, kLongestRun)) return plan_;
        return plan_row(p, width);
    }

private:
    // The same plan with absolute runs of any length, which needs no window: at each pixel, the
    // cheapest absolute run still open (one per parity of its length) is the one open at the pixel
    // before, one literal longer, or one starting 3 back. It chooses among more plans than the
    // exact planner does, so its plan is a shortest one whenever it keeps to the limit of 255;
    // rows of text nearly always do.
    void plan_unbounded(const uint8_t* p, int width) {
        plan_.reset(static_cast<size_t>(width));
        auto& cost = plan_.cost;
        auto& last = plan_.last;
        OpenAbsolute odd{kFar, 0}, even{kFar, 0};  // open at pixel i - 1, by the parity of their length
        int run_start = 0;
        int current_end = 0;  // the end of the run that holds pixel i - 1, once asked for
        for (int i = 1; i <= width; ++i) {
            const int s = i - 1;
            if (s > 0 && p[s] != p[s - 1]) run_start = s;
            const int run_from = std::max(run_start, i - kLongestRun);
            int32_t best = cost[static_cast<size_t>(run_from)] + 2;
            RowPlan::Step step{run_from, false};

            if (i - run_start >= kAbsoluteEndsWithin) {
                if (current_end <= s) current_end = repeat_end(p, s + 1, width, 1);
                const int stretch_end = current_end - (kAbsoluteStartsWithin - kShortestAbsolute);
                if (stretch_end - i >= kShortestStretch) {
                    // Each pixel is reached best by an encoded run from as far back as one may
                    // start: the run's start, then 255 pixels back, in runs longer than that.
                    // Later steps start in a stretch only at its last 3 pixels (absolute runs),
                    // or anywhere in it when the run is too long for one encoded run.
                    const int from_start_end = std::min(stretch_end, run_start + kLongestRun);
                    if (from_start_end >= i) {
                        const int from = current_end - run_start > kLongestRun ? i : stretch_end - (kShortestAbsolute - 1);
                        std::fill(cost.begin() + from, cost.begin() + from_start_end + 1, best);
                        std::fill(last.begin() + from, last.begin() + from_start_end + 1, step);
                    }
                    for (int k = std::max(i, from_start_end + 1); k <= stretch_end; ++k) {
                        cost[static_cast<size_t>(k)] = cost[static_cast<size_t>(k - kLongestRun)] + 2;
                        last[static_cast<size_t>(k)] = RowPlan::Step{k - kLongestRun, false};
                    }
                    // Open absolute runs may still reach across the stretch.
                    const int n = stretch_end - i + 1;
                    if (n & 1) std::swap(odd, even);
                    odd.cost += n;
                    even.cost += n;
                    i = stretch_end;
                    continue;
                }
            }

            const OpenAbsolute longer_even{odd.cost + 1, odd.start};
            odd = OpenAbsolute{even.cost + 1, even.start};
            even = longer_even;
            if (i >= kShortestAbsolute) {
                const int32_t fresh = cost[static_cast<size_t>(i - kShortestAbsolute)] + 2 + kShortestAbsolute;
                if (fresh < odd.cost) odd = OpenAbsolute{fresh, i - kShortestAbsolute};
            }
            if (even.cost < best) {
                best = even.cost;
                step = RowPlan::Step{even.start, true};
            }
            if (odd.cost + 1 < best) {  // padded to a 16-bit boundary
                best = odd.cost + 1;
                step = RowPlan::Step{odd.start, true};
            }
            cost[static_cast<size_t>(i)] = best;
            last[static_cast<size_t>(i)] = step;
        }
        plan_.collect(width);
    }

    struct OpenAbsolute {
        int32_t cost;  // the row up to its start, its 2 leading bytes and its literals
        int start;
    };
    static constexpr int32_t kFar = 1 << 28;  // no open run yet; stays far with a row's additions

    // Rows of short runs (a photo): every position planned in full. An absolute run s..i costs
    // i + 2 + (cost[s] - s) + ((i - s) & 1), so the cheapest start 3 to 255 pixels back is the
    // least of cost[s] - s + ((i - s) & 1) over those 253 starts: two sets of keys, one for even
    // i and one for odd, each in block minima (van Herk, Gil and Werman). With blocks of 253 the
    // window spans at most two, and its least is the smaller of the first block's minimum from
    // the window's start on (suffix) and the second's up to its end (prefix). The keys order by
    // cost, then by the latest start among equals.
    const RowPlan& plan_dense(const uint8_t* p, int width) {
        constexpr int kBlock = kLongestRun - kShortestAbsolute + 1;
        plan_.reset(static_cast<size_t>(width));
        const auto n = static_cast<size_t>(width) + 1;
        if (minima_.size() < 4 * n) minima_.resize(4 * n);
        // [0] for even i, [1] for odd.
        int64_t* const prefix[2] = {minima_.data(), minima_.data() + n};
        int64_t* const suffix[2] = {minima_.data() + 2 * n, minima_.data() + 3 * n};
        int32_t* const cost = plan_.cost.data();
        RowPlan::Step* const last = plan_.last.data();
        int run_start = 0, block_start = 0;
        for (int i = 1; i <= width; ++i) {
            const int s = i - 1;
            if (s > 0 && p[s] != p[s - 1]) run_start = s;
            const int run_from = std::max(run_start, i - kLongestRun);
            int32_t best = cost[run_from] + 2;
            RowPlan::Step step{run_from, false};
            if (const int a = i - kShortestAbsolute; a >= 0) {
                const int64_t key = int64_t{cost[a] - a} * 65536 + (65535 - a);
                const int64_t keys[2] = {key + int64_t{a & 1} * 65536, key + int64_t{~a & 1} * 65536};
                if (a == block_start + kBlock) block_start = a;
                for (int k = 0; k < 2; ++k) {
                    prefix[k][a] = a == block_start ? keys[k] : std::min(prefix[k][a - 1], keys[k]);
                    suffix[k][a] = keys[k];
                }
                if (a == block_start + kBlock - 1)  // the block is complete
                    for (int k = 0; k < 2; ++k)
                        for (int x = a; x > block_start; --x) suffix[k][x - 1] = std::min(suffix[k][x - 1], suffix[k][x]);
                // A window inside the block not yet complete starts at its start, whose key is no
                // less than the prefix minimum.
                const int odd = i & 1;
                const int64_t least = std::min(suffix[odd][std::max(0, i - kLongestRun)], prefix[odd][a]);
                const auto c = static_cast<int32_t>(i + 2 + (least >> 16));
                if (c < best) {
                    best = c;
                    step = RowPlan::Step{65535 - static_cast<int>(least & 0xFFFF), true};
                }
            }
            cost[i] = best;
            last[i] = step;
        }
        plan_.collect(width);
        return plan_;
    }

    // The exact planner, one window of absolute starts per parity, for rows where the unbounded
    // plan breaks the limit of 255. It skips through runs as that plan does.
    const RowPlan& plan_row(const uint8_t* p, int width) {
        plan_.reset(static_cast<size_t>(width));
        absolute_[0].clear(static_cast<size_t>(width) + 1);
        absolute_[1].clear(static_cast<size_t>(width) + 1);
        auto& cost = plan_.cost;
        int run_start = 0;
        int current_end = 0;  // the end of the run that holds pixel i - 1, once asked for
        int start_end = 0;    // the end of the run that holds the last absolute start looked at
        for (int i = 1; i <= width; ++i) {
            int s = i - 1;
            if (s > 0 && p[s] != p[s - 1]) run_start = s;
            const int run_from = std::max(run_start, i - kLongestRun);
            int32_t best = cost[static_cast<size_t>(run_from)] + 2;
            RowPlan::Step step{run_from, false};

            if (i - run_start >= kAbsoluteEndsWithin) {
                // No absolute run ends or starts in i .. stretch_end, and the run's start stays the cheapest.
                if (current_end <= s) current_end = repeat_end(p, s + 1, width, 1);
                const int stretch_end = std::min(current_end - (kAbsoluteStartsWithin - kShortestAbsolute),
                                                 run_start + kLongestRun);
                if (stretch_end - i >= kShortestStretch) {
                    // Filled whole: a later encoded run may start anywhere in it.
                    std::fill(cost.begin() + i, cost.begin() + stretch_end + 1, best);
                    std::fill(plan_.last.begin() + i, plan_.last.begin() + stretch_end + 1, step);
                    i = stretch_end;
                    continue;
                }
            }

            if (int a = i - kShortestAbsolute; a >= 0) {
                if (start_end <= a) start_end = repeat_end(p, a + 1, width, 1);
                if (start_end - a < kAbsoluteStartsWithin)
                    absolute_[a & 1].push(a, cost[static_cast<size_t>(a)] - a);
            }
            if (i - run_start < kAbsoluteEndsWithin) {
                for (int parity = 0; parity < 2; ++parity) {
                    WindowMin& w = absolute_[parity];
                    w.drop_before(i - kLongestRun);
                    if (w.empty()) continue;
                    int32_t c = i + 2 + w.best_value() + ((i - parity) & 1);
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
    WindowMin absolute_[2];
    std::vector<int64_t> minima_;  // room for plan_dense
};

// `as`: what each stored number is written as.
void write_row(const uint8_t* p, const std::array<uint8_t, 256>& as, const RowPlan& plan, int width,
               std::vector<uint8_t>& out) {
    for (size_t k = 0; k < plan.steps.size(); ++k) {
        int start = plan.steps[k].start;
        int end = plan.end_of(k, width);
        auto n = static_cast<uint8_t>(end - start);
        if (!plan.steps[k].absolute) {
            out.push_back(n);
            out.push_back(as[p[start]]);
            continue;
        }
        out.push_back(0);
        out.push_back(n);
        for (int x = start; x < end; ++x) out.push_back(as[p[x]]);
        if (n & 1) out.push_back(0);  // to a 16-bit boundary
    }
}

}  // namespace

void encode_rle8(const IndexedPicture& picture, ByteSink& sink) {
    Rle8Planner planner;
    const std::array<uint8_t, 256> as = picture.written_indices();
    encode_rows(picture, sink, [&](const uint8_t* row, std::vector<uint8_t>& out) {
        write_row(row, as, planner.plan(row, picture.width), picture.width, out);
    });
}

}  // namespace kapt
