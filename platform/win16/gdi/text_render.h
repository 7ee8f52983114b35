// Laying out and drawing a run of Windows-1252 text in a DC's font: TextOut, ExtTextOut and
// DrawText all draw through here.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/objects.h"

namespace win16::gdi {

// The DC's font (the System font when none usable is selected).
SizedFont& dc_font(const DcObject& dc);

// The advance of each character; with tab_width > 0 a tab moves to the next multiple of it,
// counted from the start of the run.
std::vector<int> advances_of(SizedFont& font, std::string_view text, int tab_width = 0);

struct TextDrawing {
    int x = 0, y = 0;                   // top-left of the text cell, logical coordinates
    std::string_view text;
    std::vector<int> advances;          // one per character
    std::optional<Rect> clip;           // logical; none: the DC's own bounds
    std::optional<Rect> opaque;         // logical rectangle filled with the background first
    bool fill_cell = false;             // OPAQUE mode: the cell gets the background colour
    std::vector<bool> underline;        // per character (may be empty)
};

void draw_text(DcObject& dc, const TextDrawing& run);

}  // namespace win16::gdi
