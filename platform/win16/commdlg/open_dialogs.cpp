// The common dialog library's own state: the dialogs open now and the error of the last call.
// Like the platform's library it is per process; every call sets the error afresh and every
// dialog takes itself off the list as it ends, so nothing stale outlives a call.
#include <algorithm>

#include "commdlg/library_state.h"
#include "commdlg/save_dialog.h"
#include "core/system.h"

namespace win16::commdlg {
namespace {

LibraryState& library() {
    auto& state = sys().commdlg;
    if (!state) state = std::make_unique<LibraryState>();
    return *state;
}

}  // namespace

void register_open_dialog(SaveDialog* dialog) { library().open.push_back(dialog); }

void unregister_open_dialog(SaveDialog* dialog) { std::erase(library().open, dialog); }

SaveDialog* open_dialog_for(HWND hwnd) {
    for (SaveDialog* d : library().open)
        if (d->dialog && d->dialog == hwnd) return d;
    return nullptr;
}

void set_last_error(DWORD error) { library().last_error = error; }

}  // namespace win16::commdlg

DWORD CommDlgExtendedError() { return win16::commdlg::library().last_error; }
