/*
 * Carries pixels from a source image to a DC, and fills rectangles without a source. transfer
 * clips the destination, maps its columns and rows back to source positions, reads just the span
 * those need, and combines it row by row with the raster code. Two cases leave that path: a plain
 * screen grab is read straight into the bitmap, and a source sharing the destination's pixels is
 * copied first. A clipped-away or empty transfer counts as success; false is kept for a failed
 * read or write.
 */
#include "gdi/transfer.h"

#include <vector>

#include "gdi/colour.h"
#include "gdi/gdi_state.h"
#include "gdi/raster.h"

namespace win16::gdi {

namespace {
// For each destination position the source position, nearest pixel by centres; the result
// keeps only the run of positions whose source lies inside [lo, hi). first is the index of the
// first kept position.
struct Mapping {
    std::vector<int> source;
    int first = 0;
};

// Takes the source pixel under the centre of each destination pixel. Stretching 2 pixels to 4
// gives 0, 0, 1, 1, or 1, 1, 0, 0 mirrored; shrinking 4 to 2 gives 1, 3.
Mapping map_axis(int area_begin, int area_end, int to_begin, int to_size, int from_begin,
                 int from_size, bool mirror, int lo, int hi) {
    Mapping m;
    for (int d = area_begin; d < area_end; ++d) {
        // Counted from the start of the unclipped rectangle, so clipping does not shift the
        // scaling. 64 bits keep the product below from overflowing.
        int64_t i = d - to_begin;
        auto f = static_cast<int>((2 * i + 1) * from_size / (2 * int64_t{to_size}));
        int s = mirror ? from_begin + from_size - 1 - f : from_begin + f;
        if (s < lo || s >= hi) {
            // first grows only until a position is kept. If none is, source stays empty and the
            // caller must stop before using the mapping.
            if (m.source.empty()) ++m.first;
            else break;  // the mapping is monotonic: nothing further is inside either
            continue;
        }
        m.source.push_back(s);
    }
    return m;
}

// Both mappings must be non-empty. They run in one direction, so their ends are the extremes;
// minmax puts the ends of a mirrored one in order, and + 1 makes the edges exclusive.
Rect span_of(const Mapping& columns, const Mapping& rows) {
    auto [xl, xh] = std::minmax(columns.source.front(), columns.source.back());
    auto [yl, yh] = std::minmax(rows.source.front(), rows.source.back());
    return Rect{xl, yl, xh + 1, yh + 1};
}
}  // namespace

SourceConversion conversion_between(const DcObject& source, const DcObject& destination) {
    SourceConversion c;
    bool from_mono = is_monochrome(source), to_mono = is_monochrome(destination);
    if (from_mono && !to_mono) {
        c.kind = SourceConversion::Kind::MonoToColour;
        c.zero_bits = device_colour(destination, destination.attributes.text_color);
        c.one_bits = device_colour(destination, destination.attributes.bk_color);
    } else if (!from_mono && to_mono) {
        c.kind = SourceConversion::Kind::ColourToMono;
        // Converted for the source's device, since it is compared for equality with pixels read
        // from there.
        c.background = device_colour(source, source.attributes.bk_color);
    }
    return c;
}

namespace {
constexpr uint8_t kSourceCopy = 0xCC;

// NotApplicable means nothing was touched and the general path must go on; Failed ends the
// transfer.
enum class DirectCopy { NotApplicable, Done, Failed };

// A grab of the screen into a bitmap (the commonest blit of a capture program): when whole rows
// of the bitmap are copied one to one, the screen is read straight into its pixels, without a
// screen-sized copy in between.
DirectCopy copy_screen_into_bitmap(DcObject& destination, Rect area, const SourceImage& source,
                                   Rect span, bool mirrored, uint8_t code) {
    // The driver delivers unchanged screen pixels, so mirroring, conversion or any code but a
    // plain source copy rules this path out.
    if (!source.screen || mirrored || code != kSourceCopy ||
        source.convert.kind != SourceConversion::Kind::None || destination.kind == DcKind::Screen)
        return DirectCopy::NotApplicable;
    PixelBuffer* target = drawing_buffer(destination);
    // read_screen gets one pointer and no row stride, so the area must cover full bitmap rows.
    // Equal sizes of span and area mean that the visible part is not scaled.
    if (!target || target->monochrome || span.width() != area.width() ||
        span.height() != area.height() || area.left != 0 || area.width() != target->width)
        return DirectCopy::NotApplicable;
    state().prepare_screen();
    if (!sys().driver->read_screen(span, source.screen->with_cursor, target->row(area.top)))
        return DirectCopy::Failed;
    // The driver wrote into the buffer without draw_pixels, so the change has to be recorded here.
    target->mark_dirty(area);
    return DirectCopy::Done;
}
}  // namespace

SourceImage dc_source(DcObject& source, const DcObject& destination) {
    SourceImage image;
    image.bounds = device_bounds(source);
    // Holds the DC by reference, as does image.screen, so the image must not outlive the DC.
    image.read = [&source](Rect area) { return read_pixels(source, area); };
    image.convert = conversion_between(source, destination);
    if (source.kind == DcKind::Screen) image.screen = &source;
    return image;
}

bool brush_pattern(const DcObject& dc, WORD brush, uint32_t& pattern) {
    auto* b = find<BrushObject>(brush);
    // Leaves pattern untouched on failure; a handle that is no brush gives false too.
    if (!b || b->style == BS_NULL) return false;
    pattern = device_colour(dc, b->color);
    return true;
}

// No source is passed on, so code must be one whose result does not depend on it.
bool fill_device_rect(DcObject& dc, Rect area, uint8_t code, uint32_t pattern) {
    bool generic = state().generic_rops;
    return draw_pixels(dc, area, [&](const Canvas& canvas) {
        Rect r = intersect(area, device_bounds(dc));
        for (int y = r.top; y < r.bottom; ++y)
            raster::combine_row(code, canvas.at(r.left, y), nullptr, pattern, r.width(), generic);
    });
}

bool transfer(DcObject& destination, Rect to, const SourceImage& source, Rect from, bool mirror_x,
              bool mirror_y, uint8_t code, uint32_t pattern) {
    if (to.empty() || from.empty()) return true;
    Rect area = intersect(to, device_bounds(destination));
    if (area.empty()) return true;
    // The area limits which positions are visited, while the full rectangles set the scale.
    Mapping columns = map_axis(area.left, area.right, to.left, to.width(), from.left, from.width(),
                               mirror_x, source.bounds.left, source.bounds.right);
    Mapping rows = map_axis(area.top, area.bottom, to.top, to.height(), from.top, from.height(),
                            mirror_y, source.bounds.top, source.bounds.bottom);
    if (columns.source.empty() || rows.source.empty()) return true;
    // Shrinks the area to positions that have a source pixel. Copying 10 pixels one to one from x
    // = -3 with bounds starting at 0 skips 3 and keeps 7.
    area = Rect{area.left + columns.first, area.top + rows.first,
                area.left + columns.first + static_cast<int>(columns.source.size()),
                area.top + rows.first + static_cast<int>(rows.source.size())};

    Rect span = span_of(columns, rows);
    switch (copy_screen_into_bitmap(destination, area, source, span, mirror_x || mirror_y, code)) {
    case DirectCopy::Done: return true;
    case DirectCopy::Failed: return false;
    case DirectCopy::NotApplicable: break;
    }
    ReadView view = source.read(span);
    // A failed read is an error, but a view without pixels only means there is nothing to draw.
    if (view.failed) return false;
    if (!view.canvas.pixels) return true;
    PixelBuffer* target = drawing_buffer(destination);
    if (target && view.canvas.pixels == target) {
        // Source and destination share pixels: work from a copy so that overlaps come out right.
        auto copy = std::make_unique<PixelBuffer>(span.width(), span.height());
        for (int y = span.top; y < span.bottom; ++y)
            std::copy_n(view.canvas.at(span.left, y), span.width(), copy->row(y - span.top));
        // The view takes ownership, so the copy lives until drawing ends. The canvas origin is the
        // span's corner, so the same source coordinates still work.
        view.copy = std::move(copy);
        view.canvas = Canvas{view.copy.get(), Point{span.left, span.top}};
    }

    // mirror_y and the heights do not matter here: they change which source row is used, not the
    // order of pixels within it.
    bool one_to_one = !mirror_x && from.width() == to.width() &&
                      source.convert.kind == SourceConversion::Kind::None;
    bool generic = state().generic_rops;
    int width = area.width();
    // Scratch space for one scaled or converted row; an untouched row is used in place.
    std::vector<uint32_t> row(one_to_one ? 0 : static_cast<size_t>(width));
    return draw_pixels(destination, area, [&](const Canvas& canvas) {
        for (int y = area.top; y < area.bottom; ++y) {
            int sy = rows.source[static_cast<size_t>(y - area.top)];
            const uint32_t* src;
            if (one_to_one) {
                // One-to-one columns are consecutive, so the address of the first serves the whole
                // row.
                src = view.canvas.at(columns.source.front(), sy);
            } else {
                for (int k = 0; k < width; ++k)
                    row[static_cast<size_t>(k)] =
                        source.convert(*view.canvas.at(columns.source[static_cast<size_t>(k)], sy));
                src = row.data();
            }
            raster::combine_row(code, canvas.at(area.left, y), src, pattern, width, generic);
        }
    });
}

}  // namespace win16::gdi
