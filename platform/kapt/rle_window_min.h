// The least value over a window of positions that only moves forward (both of its ends), in
// constant time per step: the planners of the RLE encoders ask it once per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kapt {

class WindowMin {
public:
    void clear() {
        items_.clear();
        head_ = 0;
    }
    // Positions come in increasing order.
    void push(int position, int64_t value) {
        while (items_.size() > head_ && items_.back().value >= value) items_.pop_back();
        items_.push_back(Item{position, value});
    }
    void drop_before(int position) {
        while (head_ < items_.size() && items_[head_].position < position) ++head_;
    }
    bool empty() const { return head_ == items_.size(); }
    int best_position() const { return items_[head_].position; }
    int64_t best_value() const { return items_[head_].value; }

private:
    struct Item {
        int position;
        int64_t value;
    };
    std::vector<Item> items_;
    size_t head_ = 0;
};

}  // namespace kapt
