#include "print_layout.h"

#include <algorithm>
#include <cstdint>

namespace kapt {

namespace {

// One axis of a scaled print: source pixels times factor, at the printer's resolution. Where it
// does not fit, only as many source pixels as reach across the page are kept (the last one
// may stick out and is clipped by the page). 64-bit throughout: 32767 x 65535 x dpi stays exact.
struct Axis {
    int start = 0, size = 0, source_size = 0;
};

Axis scale_axis(int picture, int factor, int dpi, int room) {
    int64_t per_pixel_num = int64_t{factor} * dpi;  // device pixels per source pixel, over kScreenDpi
    int64_t full = picture * per_pixel_num / kScreenDpi;
    Axis axis;
    if (full <= room) {
        axis.size = static_cast<int>(std::max<int64_t>(full, 1));
        axis.source_size = picture;
        axis.start = (room - axis.size) / 2;
        return axis;
    }
    int64_t shown = (int64_t{room} * kScreenDpi + per_pixel_num - 1) / per_pixel_num;  // round up
    axis.source_size = static_cast<int>(std::clamp<int64_t>(shown, 1, picture));
    axis.size = static_cast<int>(std::max<int64_t>(axis.source_size * per_pixel_num / kScreenDpi, 1));
    axis.start = 0;
    return axis;
}

}  // namespace

LayoutError plan_print(int mode, int16_t x_factor, int16_t y_factor, int picture_width, int picture_height,
                       const PrintArea& area, PrintPlacement& out) {
    if (mode != kPrintBestFit && mode != kPrintStretch && mode != kPrintScale) return LayoutError::BadMode;
    if (mode == kPrintScale && (x_factor < 1 || y_factor < 1)) return LayoutError::BadScale;
    if (picture_width <= 0 || picture_height <= 0 || area.width <= 0 || area.height <= 0 || area.dpi_x <= 0 ||
        area.dpi_y <= 0)
        return LayoutError::NoRoom;
    out = PrintPlacement{0, 0, area.width, area.height, 0, 0, picture_width, picture_height};
    if (mode == kPrintStretch) return LayoutError::None;
    if (mode == kPrintBestFit) {
        // Whichever side limits: compare the two aspect ratios without division.
        int64_t w = picture_width, h = picture_height;
        if (w * area.height <= h * area.width) {
            out.height = area.height;
            out.width = static_cast<int>(std::max<int64_t>(w * area.height / h, 1));
        } else {
            out.width = area.width;
            out.height = static_cast<int>(std::max<int64_t>(h * area.width / w, 1));
        }
        out.x = (area.width - out.width) / 2;
        out.y = (area.height - out.height) / 2;
        return LayoutError::None;
    }
    Axis x = scale_axis(picture_width, x_factor, area.dpi_x, area.width);
    Axis y = scale_axis(picture_height, y_factor, area.dpi_y, area.height);
    out = PrintPlacement{x.start, y.start, x.size, y.size, 0, 0, x.source_size, y.source_size};
    return LayoutError::None;
}

}  // namespace kapt
