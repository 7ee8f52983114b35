// One open Save dialog: the caller's record and what the dialog shows, and the parts of the
// dialog procedure that work on it.
//
// As on the platform, the process's current folder follows the folder the dialog shows, and at
// OK the folder of the chosen file, so that the caller's next dialog opens there; with
// OFN_NOCHANGEDIR the caller's folder is put back when the dialog ends. The path it returns is
// absolute all the same.
// Names are kept as the file system spells them (UTF-8 bytes); the controls show them in
// Windows-1252, with '?' for what cannot be shown, and lpstrFile receives the real bytes.
#pragma once

#include <string>
#include <vector>

#include "commdlg.h"
#include "commdlg/volumes.h"

namespace win16::commdlg {

struct SaveDialog {
    OPENFILENAME* ofn = nullptr;
    HWND dialog;
    std::string folder;                        // the folder shown: canonical, absolute
    std::string pattern;                       // what the files list shows: "*.BMP", "*.BMP;*.DIB"
    std::vector<std::string> filter_patterns;  // cmb1's items' patterns, by item data
    std::vector<std::string> files;            // lst1's items' names, by item data
    std::vector<std::string> folders;          // lst2's items' names (".." among them), by item data
    std::vector<Volume> volumes;               // cmb2's items, by item data
    // The file last picked from the files list when its shown name is not its real one (it has
    // characters the dialog cannot show): typed back unchanged, it still means that file.
    std::string picked_shown, picked_name;
};

// The dialog procedure of every Save dialog; WM_INITDIALOG's lParam is the SaveDialog.
BOOL CALLBACK save_dialog_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The open dialogs, and the error of the last call (CommDlgExtendedError).
void register_open_dialog(SaveDialog* dialog);
void unregister_open_dialog(SaveDialog* dialog);
SaveDialog* open_dialog_for(HWND hwnd);
void set_last_error(DWORD error);

// Filling the controls (save_dialog_lists.cpp)
void fill_filters(SaveDialog& d);
void fill_volumes(SaveDialog& d);
void choose_start_folder(SaveDialog& d);
// Shows another folder; on failure tells the user why (when asked to) and keeps the old one.
bool change_folder(SaveDialog& d, const std::string& path, bool tell);
void refresh_lists(SaveDialog& d);
void show_pattern_in_name_box(SaveDialog& d);
// Makes a folder the process's current one (a canonical path that was just opened). Everything
// the dialog does goes by absolute paths: a folder it cannot enter (gone just now) leaves the
// process where it was, and the dialog goes on.
bool enter_folder(const std::string& folder);

// The user's doings (save_dialog_actions.cpp, save_dialog_ok.cpp)
void pick_file(SaveDialog& d);
void open_selected_folder(SaveDialog& d);
void choose_filter(SaveDialog& d);
void choose_volume(SaveDialog& d);
void press_ok(SaveDialog& d);

// A message box over the dialog, captioned with its title.
int tell_user(const SaveDialog& d, const std::string& text, UINT type);

// Owner-drawn items of the lists and the drives box (owner_draw.cpp).
BOOL measure_item(HWND dialog, LPARAM lParam);
BOOL draw_item(const SaveDialog& d, LPARAM lParam);

// The text of a dialog control, bounded by what the control holds.
std::string control_text(HWND dialog, int id);

}  // namespace win16::commdlg
