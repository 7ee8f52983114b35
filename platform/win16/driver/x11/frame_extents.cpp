/*
 * Checks the four extents other programs announce and applies them to rectangles, inwards or
 * outwards.
 */
#include "x11/frame_extents.h"

#include <algorithm>

namespace win16::driver::x11 {

std::optional<FrameExtents> frame_extents_from(std::span<const unsigned long> values) {
    if (values.size() != 4) return std::nullopt;
    if (std::any_of(values.begin(), values.end(), [](unsigned long v) { return v > kMaxFrameExtent; }))
        return std::nullopt;
    // The values come as left, right, top, bottom, which is the member order of FrameExtents but
    // not of Rect; the limit checked above keeps the casts to int lossless.
    return FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                        static_cast<int>(values[3])};
}

std::optional<Rect> shrunk_by(Rect r, const FrameExtents& e) {
    const Rect inner{r.left + e.left, r.top + e.top, r.right - e.right, r.bottom - e.bottom};
    if (inner.empty()) return std::nullopt;
    return inner;
}

Rect grown_by(Rect r, const FrameExtents& e) {
    return Rect{r.left - e.left, r.top - e.top, r.right + e.right, r.bottom + e.bottom};
}

}  // namespace win16::driver::x11
