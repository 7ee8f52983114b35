// The least value over a window of positions that only moves forward (both of its ends), in
// constant time per step: the planners of the RLE encoders ask it once per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kapt {

class WindowMin {
public:
    // Empties the window for a row of at most `positions` pushes. The storage is kept between
    // rows and indexed directly, so that pushing stays a few instructions in the planner's loop.
    void clear(size_t positions) {
        if (items_.size() < positions) items_.resize(positions);
        head_ = tail_ = 0;
    }
    // Positions come in increasing order.
    void push(int position, int32_t value) {
        while (tail_ > head_ && items_[tail_ - 1].value >= value) --tail_;
        items_[tail_++] = Item{position, value};
    }
    void drop_before(int position) {
        while (head_ < tail_ && items_[head_].position < position) ++head_;
    }
    bool empty() const { return head_ == tail_; }
    int best_position() const { return items_[head_].position; }
    int32_t best_value() const { return items_[head_].value; }

private:
    struct Item {
        int position;
        int32_t value;
    };
    std::vector<Item> items_;
    size_t head_ = 0, tail_ = 0;
};

}  // namespace kapt
