// What a dialog window keeps: its procedure, its font and base units, how it ended.
#pragma once

#include "internal/resource_table.h"
#include "user/user_state.h"

namespace win16::user {

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font;                 // made for this dialog from its template; deleted with it
    int base_x = 0, base_y = 0; // dialog base units of that font, in pixels
    bool modal = false;
    bool ended = false;
    int result = 0;
    HWND focus_saved;           // the control that had the focus when the dialog lost it
};

DialogState* dialog_state(HWND hwnd);   // null when hwnd is not a dialog

// DialogBoxParam for a template given as a table rather than by its resource name (the common
// dialogs bring their own): the owner is disabled while the dialog runs; the result is
// EndDialog's, or -1 when the dialog could not be made.
int run_modal_dialog(HINSTANCE instance, const res::Dialog& tpl, HWND owner, DLGPROC proc, LPARAM param);

inline constexpr const char* kDialogClass = "#32770";

}  // namespace win16::user
