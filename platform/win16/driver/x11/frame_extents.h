// _NET_FRAME_EXTENTS (the window manager's frame around a client) and _GTK_FRAME_EXTENTS (the
// shadows a client-side decorated window draws inside itself): four CARDINALs, left, right, top,
// bottom. They come from other programs, so only sane values are taken.
#pragma once

#include <optional>
#include <span>

#include "driver.h"

namespace win16::driver::x11 {

// No frame or shadow is wider than this; a larger value is a broken or hostile property.
constexpr unsigned long kMaxFrameExtent = 4096;

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// The property's values as read: nothing unless there are exactly four, each at most
// kMaxFrameExtent.
std::optional<FrameExtents> frame_extents_from(std::span<const unsigned long> values);

// The rectangle less the extents; nothing when nothing is left of it.
std::optional<Rect> shrunk_by(Rect r, const FrameExtents& e);
// The rectangle grown by the extents.
Rect grown_by(Rect r, const FrameExtents& e);

}  // namespace win16::driver::x11
