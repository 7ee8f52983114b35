#include "x11/screen_writer.h"

#include "x11/outgoing_image.h"

namespace win16::driver::x11 {

ScreenWriter::ScreenWriter(const Connection& connection) : connection_(connection) {
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    values.graphics_exposures = False;
    gc_ = XCreateGC(connection.display(), connection.root(), GCSubwindowMode | GCGraphicsExposures,
                    &values);
}

ScreenWriter::~ScreenWriter() { XFreeGC(connection_.display(), gc_); }

void ScreenWriter::write(Rect rect, const uint32_t* pixels) {
    if (!pixels || rect.empty()) return;
    const Rect area = intersect(rect, connection_.screen_rect());
    if (area.empty()) return;
    const PixelView source{pixels, rect.width(), rect.height(), rect.width()};
    const Rect inside = offset(area, -rect.left, -rect.top);
    const OutgoingImage image(connection_.display(), connection_.visual(), connection_.depth(),
                              source, inside);
    image.put(connection_.root(), gc_, area.left, area.top);
    // Feedback must show now, not when the program next waits for input.
    XFlush(connection_.display());
}

}  // namespace win16::driver::x11
