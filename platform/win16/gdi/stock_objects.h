// The objects GetStockObject hands out, made once at start-up.
#pragma once

namespace win16::gdi {

class GdiState;
void create_stock_objects(GdiState& state);

// The cell height of the System font, the one every fresh DC starts with.
inline constexpr int kSystemFontHeight = 16;

}  // namespace win16::gdi
