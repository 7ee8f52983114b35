// Reaching a dialog's controls: by id, as numbers, as text, as buttons.
#include <cctype>
#include <cstring>
#include <string>

#include "user/window_internal.h"

using namespace win16;
using namespace win16::user;

// Finds a dialog's controls by id and reads or sets them as text, numbers or button states. The
// other dialog calls here go through GetDlgItem and then use the control's own messages or window
// text, so a missing control yields 0 or no action. Numbers travel as text through GetDlgItemText
// and SetDlgItemText.
HWND GetDlgItem(HWND dlg, int id) {
    Window* d = window(dlg);
    if (!d) return HWND();
    for (HWND child : d->children)
        if (Window* c = window(child); c && c->id == static_cast<WORD>(id)) return child;
    return HWND();
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = window(hwnd);
    return (w && w->is_child()) ? w->id : 0;
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL FAR* translated, BOOL isSigned) {
    // Cleared first, so each early return reports failure and a real 0 can be told from an error.
    if (translated) *translated = FALSE;
    char text[64];
    if (!GetDlgItem(dlg, id)) return 0;
    GetDlgItemText(dlg, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-') {
        // An unsigned reading refuses a sign.
        if (!isSigned) return 0;
        negative = true;
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + (*p - '0');
        // Stopping inside the loop keeps a long run of digits from overflowing. Characters after
        // the digits are ignored: "12ab" reads as 12.
        if (value > 70000) return 0;  // already past every 16-bit value
        ++p;
    }
    if (negative) value = -value;
    if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

void SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
    char text[16];
    // The value 65535 is written as "-1" when signed and as "65535" when not.
    if (isSigned) wsprintf(text, "%d", static_cast<int>(static_cast<int16_t>(value)));
    else wsprintf(text, "%u", static_cast<unsigned>(value));
    SetDlgItemText(dlg, id, text);
}

int GetDlgItemText(HWND dlg, int id, LPSTR buffer, int max) {
    // Emptied first, so a missing control leaves an empty string.
    if (buffer && max > 0) buffer[0] = '\0';
    HWND ctl = GetDlgItem(dlg, id);
    return ctl ? GetWindowText(ctl, buffer, max) : 0;
}

void SetDlgItemText(HWND dlg, int id, LPCSTR text) {
    if (HWND ctl = GetDlgItem(dlg, id)) SetWindowText(ctl, text);
}

void CheckRadioButton(HWND dlg, int first, int last, int check) {
    // The range includes both ends, and gaps in the ids are skipped.
    for (int id = first; id <= last; ++id)
        if (HWND ctl = GetDlgItem(dlg, id)) SendMessage(ctl, BM_SETCHECK, id == check ? 1 : 0, 0);
}

void CheckDlgButton(HWND dlg, int id, UINT check) {
    if (HWND ctl = GetDlgItem(dlg, id)) SendMessage(ctl, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND ctl = GetDlgItem(dlg, id);
    return ctl ? static_cast<UINT>(SendMessage(ctl, BM_GETCHECK, 0, 0)) : 0;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND ctl = GetDlgItem(dlg, id);
    return ctl ? SendMessage(ctl, message, wParam, lParam) : 0;
}
