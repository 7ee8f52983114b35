// GetSaveFileName: checks the caller's record, picks the template (the caller's own with
// OFN_ENABLETEMPLATE, from the program's resources, else the library's), and runs the dialog.
// TRUE with the path in lpstrFile when the user chose a file; FALSE on Cancel, Esc or the close
// box (CommDlgExtendedError 0) and on a faulty record or missing template (its error code).
#include <fcntl.h>
#include <unistd.h>

#include "commdlg.h"

#include "commdlg/save_dialog.h"
#include "commdlg/standard_template.h"
#include "kernel/resource_lookup.h"
#include "user/dialogs/dialog_state.h"

namespace win16::commdlg {
namespace {

DWORD check_record(const OPENFILENAME* ofn) {
    if (!ofn) return CDERR_INITIALIZATION;
    if (ofn->lStructSize != OPENFILENAME_SIZE_WIN31 && ofn->lStructSize != sizeof(OPENFILENAME)) return CDERR_STRUCTSIZE;
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) return CDERR_INITIALIZATION;
    if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) return CDERR_NOHOOK;
    // Templates handed over in memory are not offered.
    if (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) return CDERR_NOTEMPLATE;
    if ((ofn->Flags & OFN_ENABLETEMPLATE) && !ofn->lpTemplateName) return CDERR_NOTEMPLATE;
    return 0;
}

// The dialog is known to the library for as long as it runs.
class OpenDialog {
public:
    explicit OpenDialog(SaveDialog& d) : d_(d) { register_open_dialog(&d_); }
    ~OpenDialog() { unregister_open_dialog(&d_); }
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

private:
    SaveDialog& d_;
};

// With OFN_NOCHANGEDIR the caller's current folder comes back when the dialog ends, however it
// ends. It is held open rather than by name, so it comes back even when its path changed meanwhile.
class KeptFolder {
public:
    explicit KeptFolder(bool keep) : fd_(keep ? open(".", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1) {}
    ~KeptFolder() {
        if (fd_ < 0) return;
        // This fails only for a folder that can no longer be entered: the dialog's one stays.
        [[maybe_unused]] const int back = fchdir(fd_);
        close(fd_);
    }
    KeptFolder(const KeptFolder&) = delete;
    KeptFolder& operator=(const KeptFolder&) = delete;

private:
    int fd_;
};

}  // namespace
}  // namespace win16::commdlg

using namespace win16::commdlg;

BOOL GetSaveFileName(LPOPENFILENAME ofn) {
    set_last_error(0);
    if (DWORD error = check_record(ofn)) {
        set_last_error(error);
        return FALSE;
    }
    bool own_template = (ofn->Flags & OFN_ENABLETEMPLATE) != 0;
    if (own_template && !win16::res::find_resource(win16_program_module, win16::res::Type::Dialog, ofn->lpTemplateName)) {
        set_last_error(CDERR_FINDRESFAILURE);
        return FALSE;
    }
    KeptFolder caller_folder((ofn->Flags & OFN_NOCHANGEDIR) != 0);
    SaveDialog dialog;
    dialog.ofn = ofn;
    OpenDialog open(dialog);
    auto param = reinterpret_cast<LPARAM>(&dialog);
    int result = own_template ? DialogBoxParam(ofn->hInstance, ofn->lpTemplateName, ofn->hwndOwner, save_dialog_proc, param)
                              : win16::user::run_modal_dialog(ofn->hInstance, standard_save_template(), ofn->hwndOwner,
                                                    save_dialog_proc, param);
    if (result == -1) {
        set_last_error(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    return result ? TRUE : FALSE;
}
