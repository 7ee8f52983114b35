// TextOut, ExtTextOut, GetTextExtent and GetTextMetrics. The text's cell has its top-left at
// the given point; in OPAQUE mode the cell is filled with the background colour first.
#include <cstring>
#include <string_view>

#include "gdi/gdi_state.h"
#include "gdi/text_render.h"

using namespace win16::gdi;
using win16::Rect;

namespace {
// Null text or a count of zero or less gives an empty run. Otherwise exactly count characters are
// taken, with no search for a terminator.
std::string_view text_of(LPCSTR text, int count) {
    if (!text || count <= 0) return {};
    return std::string_view(text, static_cast<size_t>(count));
}
}  // namespace

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                LPINT dx) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return FALSE;
    TextDrawing run;
    run.x = x;
    run.y = y;
    run.text = text_of(text, count);
    // The caller's array must hold one advance per character. The length comes from run.text, not
    // count, so null text reads nothing from dx.
    if (dx) run.advances.assign(dx, dx + run.text.size());
    else run.advances = advances_of(dc_font(*dc), run.text);
    if (rect) {
        Rect r{rect->left, rect->top, rect->right, rect->bottom};
        // The two options are independent: the rectangle may be filled, clip the text, do both, or
        // have no effect when neither is set.
        if (options & ETO_OPAQUE) run.opaque = r;
        if (options & ETO_CLIPPED) run.clip = r;
    }
    run.fill_cell = dc->attributes.bk_mode == OPAQUE;
    draw_text(*dc, run);
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    // UINT is 16 bits wide here, so a count of -1 would turn into 65535 in the cast below.
    if (count < 0) return FALSE;
    return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return 0;
    SizedFont& font = dc_font(*dc);
    int width = 0;
    // No tab width is passed, so a tab counts with its glyph's own advance.
    for (int advance : advances_of(font, text_of(text, count))) width += advance;
    // Width in the low word, height in the high one: 30 by 16 pixels gives 0x0010001E. Empty text
    // still reports the font's height.
    return static_cast<DWORD>(MAKELONG(width, font.metrics().height));
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
    DcObject* dc = find_dc(hdc);
    if (!dc || !tm) return FALSE;
    const FontMetrics& m = dc_font(*dc).metrics();
    *tm = TEXTMETRIC{};
    tm->tmHeight = static_cast<int16_t>(m.height);
    tm->tmAscent = static_cast<int16_t>(m.ascent);
    // Derived from the other two, so ascent and descent add up to the height.
    tm->tmDescent = static_cast<int16_t>(m.height - m.ascent);
    tm->tmInternalLeading = static_cast<int16_t>(m.internal_leading);
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = static_cast<int16_t>(m.average_width);
    tm->tmMaxCharWidth = static_cast<int16_t>(m.max_width);
    tm->tmWeight = static_cast<int16_t>(m.bold ? 700 : 400);
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x80;
    tm->tmBreakChar = 0x20;
    tm->tmPitchAndFamily = 0x20 | 0x01;  // Swiss family, variable pitch
    tm->tmCharSet = 0;                    // ANSI
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}
