// The colour and mode settings a DC keeps for text and for monochrome conversions.
#include "gdi/gdi_state.h"

using namespace win16::gdi;

namespace {
// The top byte is set, so this cannot be mistaken for a plain RGB colour; 0 would not do, being
// black.
constexpr COLORREF kInvalidColour = 0x80000000;

// The member pointer picks the setting, so one body serves colours and modes. An unknown DC gives
// failure and stores nothing.
template <class Member>
Member exchange(HDC hdc, Member DcAttributes::*field, Member value, Member failure) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return failure;
    Member previous = dc->attributes.*field;
    dc->attributes.*field = value;
    return previous;
}

COLORREF read(HDC hdc, COLORREF DcAttributes::*field) {
    DcObject* dc = find_dc(hdc);
    return dc ? dc->attributes.*field : kInvalidColour;
}
}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    return exchange(hdc, &DcAttributes::text_color, colour, kInvalidColour);
}
COLORREF GetTextColor(HDC hdc) { return read(hdc, &DcAttributes::text_color); }
COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    return exchange(hdc, &DcAttributes::bk_color, colour, kInvalidColour);
}
COLORREF GetBkColor(HDC hdc) { return read(hdc, &DcAttributes::bk_color); }

int SetBkMode(HDC hdc, int mode) {
    // Tested before the DC is touched, so a bad mode leaves the current one in place.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return exchange(hdc, &DcAttributes::bk_mode, mode, 0);
}
