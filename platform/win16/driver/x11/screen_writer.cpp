/*
 * Puts a caller's block of pixels on the root window. The constructor makes one GC that later
 * writes share; a write clips the block to the screen, wraps the part that remains as an outgoing
 * image, puts it and flushes.
 */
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

bool ScreenWriter::write(Rect rect, const uint32_t* pixels) {
    if (!pixels) return false;
    const Rect area = intersect(rect, connection_.screen_rect());
    if (area.empty()) return true;
    const PixelView source{pixels, rect.width(), rect.height(), rect.width()};
    // The same area in the source's own coordinates: with rect.left at -10 and the area clipped to
    // start at 0, it begins at source column 10.
    const Rect inside = offset(area, -rect.left, -rect.top);
    const OutgoingImage image(connection_.display(), connection_.visual(), connection_.depth(),
                              source, inside);
    if (!image.put(connection_.root(), gc_, area.left, area.top)) return false;
    // Feedback must show now, not when the program next waits for input.
    XFlush(connection_.display());
    return true;
}

}  // namespace win16::driver::x11
