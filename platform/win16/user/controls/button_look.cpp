// The Windows 3.1 push button: a black outline with cut corners (two pixels thick for the default
// button), a raised gray face with a white highlight and a gray shadow two pixels wide, and the
// label centred on it.
#include "user/controls/button_look.h"

#include "user/window_internal.h"

namespace win16::user {

// Paints directly into the caller's DC with no state of its own; draw_push_button calls it last,
// so the dots lie over the finished face and label. Right and bottom are exclusive, hence the - 1,
// and each edge starts at its own left or top: x from 0 to 5 blackens 0, 2 and 4.
void draw_focus_dots(HDC dc, const RECT& rect) {
    for (int x = rect.left; x < rect.right; x += 2) {
        SetPixel(dc, x, rect.top, RGB(0, 0, 0));
        SetPixel(dc, x, rect.bottom - 1, RGB(0, 0, 0));
    }
    for (int y = rect.top; y < rect.bottom; y += 2) {
        SetPixel(dc, rect.left, y, RGB(0, 0, 0));
        SetPixel(dc, rect.right - 1, y, RGB(0, 0, 0));
    }
}

void draw_push_button(HDC dc, const RECT& rect, std::string_view label, const PushButtonLook& look) {
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // Below three pixels either way nothing is drawn, since each outline side gives up a pixel at
    // both ends.
    if (r - l < 3 || b - t < 3) return;
    int o = look.is_default ? 2 : 1;
    // The outline: each side stops one pixel short of the corners.
    fill_rect(dc, Rect{l + 1, t, r - 1, t + o}, colours::window_frame);
    fill_rect(dc, Rect{l + 1, b - o, r - 1, b}, colours::window_frame);
    fill_rect(dc, Rect{l, t + 1, l + o, b - 1}, colours::window_frame);
    fill_rect(dc, Rect{r - o, t + 1, r, b - 1}, colours::window_frame);
    int il = l + o, it = t + o, ir = r - o, ib = b - o;
    fill_rect(dc, Rect{il, it, ir, ib}, colours::button_face);
    if (look.pressed) {
        fill_rect(dc, Rect{il, it, ir, it + 1}, colours::button_shadow);
        fill_rect(dc, Rect{il, it, il + 1, ib}, colours::button_shadow);
    } else {
        // Shadow must follow highlight: both cover (ir - 2, it + 1) and (il + 1, ib - 2), and the
        // later fill wins, giving mitred corners. The pixels (ir - 1, it) and (il, ib - 1) keep
        // the face colour.
        fill_rect(dc, Rect{il, it, ir - 1, it + 2}, colours::button_highlight);
        fill_rect(dc, Rect{il, it, il + 2, ib - 1}, colours::button_highlight);
        fill_rect(dc, Rect{il + 1, ib - 2, ir, ib}, colours::button_shadow);
        fill_rect(dc, Rect{ir - 2, it + 1, ir, ib}, colours::button_shadow);
    }
    int shift = look.pressed ? 1 : 0;
    RECT text_box;
    // Moving the whole box shifts the label and the focus dots together.
    SetRect(&text_box, il + shift, it + shift, ir + shift, ib + shift);
    // Transparent mode keeps the face visible between the glyphs; mode and colour are put back at
    // the end because the DC is the caller's.
    int old_mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old_colour = SetTextColor(dc, look.disabled ? colours::gray_text : colours::window_text);
    DrawText(dc, label.data(), static_cast<int>(label.size()), &text_box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (look.focused) {
        RECT extent{0, 0, 0, 0};
        DrawText(dc, label.data(), static_cast<int>(label.size()), &extent, DT_SINGLELINE | DT_CALCRECT);
        int w = extent.right - extent.left, h = extent.bottom - extent.top;
        int cx = (text_box.left + text_box.right) / 2, cy = (text_box.top + text_box.bottom) / 2;
        RECT dots;
        // Rounding up on the right keeps odd widths whole: w = 7 and cx = 50 give 45 to 56, the
        // label plus two pixels each side.
        SetRect(&dots, cx - w / 2 - 2, cy - h / 2, cx + (w + 1) / 2 + 2, cy + (h + 1) / 2);
        draw_focus_dots(dc, dots);
    }
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
}

}  // namespace win16::user
