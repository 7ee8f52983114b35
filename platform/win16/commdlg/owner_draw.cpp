// The Save dialog draws the items of its owner-drawn controls: the files list (the name), the
// folders list (a folder, open for the way up, and the name) and the drives box (a drive or a
// house for the home folder, and the path).
#include <algorithm>
#include <array>
#include <string>

#include "commdlg/save_dialog.h"
#include "user/controls/button_look.h"

namespace win16::commdlg {
namespace {

// Each glyph row must hold kGlyphWidth characters, because draw_glyph indexes rows by x without
// looking for their end.
constexpr int kGlyphWidth = 14, kGlyphHeight = 11;
constexpr int kGlyphGap = 4;
using Glyph = std::array<const char*, kGlyphHeight>;

// '#' black, 'o' the glyph's colour, '*' a green light, ' ' the background.
constexpr Glyph kClosedFolder = {
    " #####        ",
    "#ooooo#       ",
    "############# ",
    "#ooooooooooo# ",
    "#ooooooooooo# ",
    "#ooooooooooo# ",
    "#ooooooooooo# ",
    "#ooooooooooo# ",
    "#ooooooooooo# ",
    "############# ",
    "              ",
};
constexpr Glyph kOpenFolder = {
    " #####        ",
    "#ooooo#####   ",
    "#ooooooooo#   ",
    "#oo###########",
    "#o#ooooooooo# ",
    "#o#ooooooooo# ",
    "##ooooooooo#  ",
    "##ooooooooo#  ",
    "#ooooooooo#   ",
    "###########   ",
    "              ",
};
constexpr Glyph kDrive = {
    "              ",
    "              ",
    "              ",
    "##############",
    "#oooooooooooo#",
    "#oooooooooo*o#",
    "#oooooooooooo#",
    "##############",
    "              ",
    "              ",
    "              ",
};
constexpr Glyph kHouse = {
    "      ##      ",
    "     #oo#     ",
    "    #oooo#    ",
    "   #oooooo#   ",
    "  #oooooooo#  ",
    " ############ ",
    "  #oooooooo#  ",
    "  #ooo##ooo#  ",
    "  #ooo##ooo#  ",
    "  #ooo##ooo#  ",
    "  ##########  ",
};

void draw_glyph(HDC dc, int left, int top, const Glyph& glyph, COLORREF colour) {
    for (int y = 0; y < kGlyphHeight; ++y) {
        for (int x = 0; x < kGlyphWidth; ++x) {
            char c = glyph[static_cast<size_t>(y)][x];
            // Blank cells are left untouched, so the item's background, selected or not, shows
            // through around the shape.
            if (c == ' ') continue;
            COLORREF pixel = c == '#' ? RGB(0, 0, 0) : c == '*' ? RGB(0, 255, 0) : colour;
            SetPixel(dc, left + x, top + y, pixel);
        }
    }
}

bool is_ours(UINT id) { return id == lst1 || id == lst2 || id == cmb1 || id == cmb2; }
// Used for both measuring and drawing, so the items that get a glyph are the ones whose height
// allows for it.
bool has_glyph(UINT id) { return id == lst2 || id == cmb2; }

std::string item_text(const DRAWITEMSTRUCT& dis) {
    bool combo = dis.CtlType == ODT_COMBOBOX;
    auto index = static_cast<WPARAM>(dis.itemID);
    // The control is asked for the length first and the text second, with different messages for a
    // combo box and a list box. A negative length is the control's error value and gives an empty
    // text.
    LRESULT length = SendMessage(dis.hwndItem, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
    if (length < 0) return {};
    // One byte more than the length, for the terminating zero that the control writes too.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LRESULT got = SendMessage(dis.hwndItem, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    // Cuts off the terminating zero; a negative result from the second message becomes 0 and so an
    // empty text.
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, length)));
    return text;
}

// The glyph of an item: the way up is an open folder, the home folder a house.
const Glyph* glyph_for(const SaveDialog& d, const DRAWITEMSTRUCT& dis, COLORREF& colour) {
    // Item data is an index into the dialog's own vectors, not the item's position in the control.
    // It is checked against the size first, so an index out of range gets the plain folder or the
    // drive.
    if (dis.CtlID == lst2) {
        colour = RGB(255, 255, 0);
        bool up = dis.itemData < d.folders.size() && d.folders[dis.itemData] == "..";
        return up ? &kOpenFolder : &kClosedFolder;
    }
    colour = RGB(192, 192, 192);
    if (dis.itemData < d.volumes.size() && d.volumes[dis.itemData].kind == Volume::Kind::Home) {
        colour = RGB(255, 255, 255);
        return &kHouse;
    }
    return &kDrive;
}

}  // namespace

BOOL measure_item(HWND dialog, LPARAM lParam) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!mis || !is_ours(mis->CtlID)) return FALSE;
    // No item is being painted yet, so a memory DC serves to measure the dialog's font. The DC's
    // former font is selected back before the DC is deleted.
    HDC dc = CreateCompatibleDC(HDC());
    HFONT font(static_cast<WORD>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    int height = tm.tmHeight;
    // The glyph gets a pixel of room above and below: a font 12 high gives 13 (11 + 2), a font 16
    // high keeps 16.
    if (has_glyph(mis->CtlID)) height = std::max(height, kGlyphHeight + 2);
    mis->itemHeight = static_cast<UINT>(std::max(height, 1));
    return TRUE;
}

// Paints from back to front: background, glyph, text, then the focus dots. The fill covers the
// whole item, so anything drawn before it would be lost.
BOOL draw_item(const SaveDialog& d, LPARAM lParam) {
    auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!dis || !is_ours(dis->CtlID)) return FALSE;
    HDC dc = dis->hDC;
    RECT rc = dis->rcItem;
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(selected ? RGB(0, 0, 128) : RGB(255, 255, 255));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    // An item number of -1 means there is no item, as in an empty list; the background and focus
    // are still drawn so that the control can show where the focus is.
    if (dis->itemID != static_cast<UINT>(-1)) {
        int x = rc.left + 2;
        if (has_glyph(dis->CtlID)) {
            COLORREF colour;
            const Glyph* glyph = glyph_for(d, *dis, colour);
            // Centred in the item's height: in an item 16 high the glyph starts (16 - 11) / 2 = 2
            // pixels down. The text after it starts 2 + 14 + 4 = 20 pixels from the left edge.
            draw_glyph(dc, x, rc.top + (rc.bottom - rc.top - kGlyphHeight) / 2, *glyph, colour);
            x += kGlyphWidth + kGlyphGap;
        }
        std::string text = item_text(*dis);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // Without this the text would paint its own background colour over the selection bar.
        SetBkMode(dc, TRANSPARENT);
        // Disabled is tested before selected, so a disabled item stays grey even on the dark bar.
        COLORREF ink = (dis->itemState & ODS_DISABLED) ? RGB(128, 128, 128) : selected ? RGB(255, 255, 255) : RGB(0, 0, 0);
        SetTextColor(dc, ink);
        // Clipping to the item's rectangle keeps a long name from running into its neighbours.
        ExtTextOut(dc, x, rc.top + (rc.bottom - rc.top - tm.tmHeight) / 2, ETO_CLIPPED, &rc, text.data(),
                   static_cast<UINT>(std::min<size_t>(text.size(), 0xFFFF)), nullptr);
    }
    if (dis->itemState & ODS_FOCUS) user::draw_focus_dots(dc, rc);
    return TRUE;
}

}  // namespace win16::commdlg
