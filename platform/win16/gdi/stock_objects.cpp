/*
 * Fills the GDI state's table of stock brushes, pens, fonts and the default palette, and hands
 * their handles out by index. create_stock_objects must run before anything looks a stock object
 * up; the text code, for one, falls back on the System font from this table. GetStockObject then
 * just reads the table, so repeated calls give the same handle.
 */
#include "gdi/stock_objects.h"

#include "gdi/gdi_state.h"
#include "gdi/palette_tables.h"

namespace win16::gdi {

namespace {
HGDIOBJ add_stock(GdiState& state, ObjectData data) { return HGDIOBJ(state.add(std::move(data), true)); }

HGDIOBJ stock_font(GdiState& state, const char* face, int height) {
    return add_stock(state, FontObject{state.fonts.font(face, height, false)});
}
}  // namespace

void create_stock_objects(GdiState& state) {
    auto& s = state.stock;
    s[WHITE_BRUSH] = add_stock(state, BrushObject{BS_SOLID, RGB(255, 255, 255)});
    s[LTGRAY_BRUSH] = add_stock(state, BrushObject{BS_SOLID, RGB(192, 192, 192)});
    s[GRAY_BRUSH] = add_stock(state, BrushObject{BS_SOLID, RGB(128, 128, 128)});
    s[DKGRAY_BRUSH] = add_stock(state, BrushObject{BS_SOLID, RGB(64, 64, 64)});
    s[BLACK_BRUSH] = add_stock(state, BrushObject{BS_SOLID, RGB(0, 0, 0)});
    s[NULL_BRUSH] = add_stock(state, BrushObject{BS_NULL, 0});
    s[WHITE_PEN] = add_stock(state, PenObject{PS_SOLID, 1, RGB(255, 255, 255)});
    s[BLACK_PEN] = add_stock(state, PenObject{PS_SOLID, 1, RGB(0, 0, 0)});
    s[NULL_PEN] = add_stock(state, PenObject{PS_NULL, 0, 0});
    s[OEM_FIXED_FONT] = stock_font(state, "Terminal", 12);
    s[ANSI_FIXED_FONT] = stock_font(state, "Courier", 13);
    s[ANSI_VAR_FONT] = stock_font(state, "Helv", 13);
    s[SYSTEM_FONT] = stock_font(state, "System", kSystemFontHeight);
    // Shares the System font's handle instead of adding an object, so it must follow the line that
    // creates that font.
    s[DEVICE_DEFAULT_FONT] = s[SYSTEM_FONT];
    s[SYSTEM_FIXED_FONT] = stock_font(state, "Fixedsys", kSystemFontHeight);
    s[DEFAULT_PALETTE] = add_stock(state, PaletteObject{default_palette_entries()});
    // The one-pixel default bitmap is kept in its own field, outside the table GetStockObject
    // reads.
    state.default_bitmap = HBITMAP(add_stock(
        state, BitmapObject{std::make_shared<PixelBuffer>(1, 1, 0x000000u, true)}));
}

}  // namespace win16::gdi

HGDIOBJ GetStockObject(int index) {
    // An index outside the table gives the null handle.
    if (index < 0 || index >= win16::gdi::kStockObjectCount) return HGDIOBJ();
    return win16::gdi::state().stock[static_cast<size_t>(index)];
}
