// SetScreenDCCursor: a screen DC whose reads include the mouse cursor, as the user sees the screen.
#include "gdi/device.h"
#include "gdi/gdi_state.h"

BOOL SetScreenDCCursor(HDC hdc, BOOL withCursor) {
    win16::gdi::DcObject* dc = win16::gdi::find_dc(hdc);
    if (!dc || dc->kind != win16::gdi::DcKind::Screen) return FALSE;
    dc->with_cursor = withCursor != 0;
    return TRUE;
}
