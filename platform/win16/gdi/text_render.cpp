/*
 * Measures and draws runs of single-byte text. advances_of turns characters into pen steps, which
 * callers put into a TextDrawing; draw_text then works in two passes. The first places the glyphs
 * and finds the rectangle the run can touch, and the second paints inside that rectangle through
 * one draw_pixels call, backgrounds first, then glyphs, then underlines. Both passes use the same
 * clipped area, which keeps the writes on the canvas.
 */
#include "gdi/text_render.h"

#include <algorithm>

#include "gdi/colour.h"
#include "gdi/device.h"
#include "gdi/gdi_state.h"

namespace win16::gdi {

SizedFont& dc_font(const DcObject& dc) {
    auto* font = find<FontObject>(dc.attributes.font.value);
    // Covers a handle that is no font as well as a font object without a sized font. The System
    // font must already exist, as its result is used unchecked.
    if (!font || !font->font) font = find<FontObject>(state().stock[SYSTEM_FONT].value);
    return *font->font;
}

std::vector<int> advances_of(SizedFont& font, std::string_view text, int tab_width) {
    std::vector<int> advances;
    advances.reserve(text.size());
    int pen = 0;
    for (char c : text) {
        int advance;
        // A tab moves on even from an exact stop: with a width of 40, a pen at 50 advances 30 and
        // a pen at 80 advances 40.
        if (c == '\t' && tab_width > 0) advance = (pen / tab_width + 1) * tab_width - pen;
        else advance = font.glyph(cp1252_to_unicode(static_cast<uint8_t>(c))).advance;
        advances.push_back(advance);
        pen += advance;
    }
    return advances;
}

namespace {
// Points at the font's own glyph, so that reference must stay valid while later characters are
// looked up and until drawing ends.
struct Placed {
    const Glyph* glyph;
    int pen_x;
};
}  // namespace

void draw_text(DcObject& dc, const TextDrawing& run) {
    SizedFont& font = dc_font(dc);
    const FontMetrics& m = font.metrics();
    Point origin = to_device(dc, run.x, run.y);
    int baseline = origin.y + m.ascent;
    Rect limit = device_bounds(dc);
    if (run.clip) limit = intersect(limit, to_device(dc, *run.clip));

    std::vector<Placed> placed;
    Rect ink;
    int pen = origin.x;
    for (size_t i = 0; i < run.text.size(); ++i) {
        const Glyph& g = font.glyph(cp1252_to_unicode(static_cast<uint8_t>(run.text[i])));
        bool is_tab = run.text[i] == '\t';
        // Tabs and glyphs without pixels, such as a space, move the pen but leave nothing to draw.
        if (!is_tab && g.width > 0 && g.rows > 0) {
            placed.push_back(Placed{&g, pen});
            // Ink is tracked apart from the cell because a glyph's offsets can carry it past the
            // cell's edges.
            ink = unite(ink, Rect{pen + g.left, baseline - g.top, pen + g.left + g.width,
                                  baseline - g.top + g.rows});
        }
        pen += i < run.advances.size() ? run.advances[i] : g.advance;
    }
    Rect cell{origin.x, origin.y, pen, origin.y + m.height};
    Rect opaque = run.opaque ? intersect(to_device(dc, *run.opaque), limit) : Rect{};
    // The cell counts only when it is filled or may carry an underline; otherwise the glyphs and
    // the opaque rectangle set the size.
    Rect area = unite(unite(ink, opaque), run.fill_cell || !run.underline.empty() ? cell : Rect{});
    area = intersect(area, limit);
    if (area.empty()) return;

    uint32_t text_colour = device_colour(dc, dc.attributes.text_color);
    uint32_t background = device_colour(dc, dc.attributes.bk_color);
    auto fill = [&](const Canvas& canvas, Rect r, uint32_t colour) {
        r = intersect(r, area);
        for (int y = r.top; y < r.bottom; ++y) std::fill_n(canvas.at(r.left, y), r.width(), colour);
    };
    draw_pixels(dc, area, [&](const Canvas& canvas) {
        // Backgrounds are painted for the whole run before any glyph, so a character's overhang is
        // not erased by its neighbour's background.
        if (!opaque.empty()) fill(canvas, opaque, background);
        if (run.fill_cell) fill(canvas, cell, background);
        for (const Placed& p : placed) {
            const Glyph& g = *p.glyph;
            int left = p.pen_x + g.left, top = baseline - g.top;
            for (int gy = 0; gy < g.rows; ++gy) {
                int y = top + gy;
                if (y < area.top || y >= area.bottom) continue;
                const uint8_t* bits = g.coverage.data() + static_cast<size_t>(gy) * g.width;
                for (int gx = 0; gx < g.width; ++gx) {
                    int x = left + gx;
                    // One coverage byte per pixel; any value but zero gives the full text colour,
                    // without blending.
                    if (bits[gx] && x >= area.left && x < area.right) *canvas.at(x, y) = text_colour;
                }
            }
        }
        // One row below the baseline, but never below the cell. With height 16, ascent 13 puts it
        // on row 14, while ascent 16 is held to row 15.
        int underline_y = std::min(baseline + 1, cell.bottom - 1);
        int x = origin.x;
        for (size_t i = 0; i < run.text.size() && i < run.underline.size(); ++i) {
            int advance = i < run.advances.size() ? run.advances[i] : 0;
            if (run.underline[i]) fill(canvas, Rect{x, underline_y, x + advance, underline_y + 1}, text_colour);
            x += advance;
        }
    });
}

}  // namespace win16::gdi
