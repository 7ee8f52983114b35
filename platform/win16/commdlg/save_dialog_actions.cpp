// What the Save dialog does when the user picks in its lists and boxes.
#include "commdlg/path_text.h"
#include "commdlg/save_dialog.h"

namespace win16::commdlg {
namespace {

// The item data of a list's or combo box's selection: an index into the dialog's own names.
bool selected_index(HWND dialog, int id, bool combo, size_t limit, size_t& index) {
    HWND ctl = GetDlgItem(dialog, id);
    if (!ctl) return false;
    LRESULT sel = SendMessage(ctl, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    if (sel < 0) return false;
    LRESULT data = SendMessage(ctl, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    if (data < 0 || static_cast<size_t>(data) >= limit) return false;
    index = static_cast<size_t>(data);
    return true;
}

}  // namespace

// A file picked in the list goes into the name box.
void pick_file(SaveDialog& d) {
    size_t index;
    if (!selected_index(d.dialog, lst1, false, d.files.size(), index)) return;
    const std::string& name = d.files[index];
    bool exact = true;
    std::string shown = to_display(name, &exact);
    SetDlgItemText(d.dialog, edt1, shown.c_str());
    d.picked_shown = exact ? std::string() : shown;
    d.picked_name = exact ? std::string() : name;
}

void open_selected_folder(SaveDialog& d) {
    size_t index;
    if (!selected_index(d.dialog, lst2, false, d.folders.size(), index)) return;
    if (!change_folder(d, join_path(d.folder, d.folders[index]), true)) refresh_lists(d);
}

// Another file type: its pattern lists the files, and shows in the name box unless a name is there.
void choose_filter(SaveDialog& d) {
    size_t index;
    if (!selected_index(d.dialog, cmb1, true, d.filter_patterns.size(), index)) return;
    d.pattern = d.filter_patterns[index];
    std::string typed = control_text(d.dialog, edt1);
    if (typed.find_first_not_of(' ') == std::string::npos || has_wildcards(typed)) show_pattern_in_name_box(d);
    refresh_lists(d);
}

void choose_volume(SaveDialog& d) {
    size_t index;
    if (!selected_index(d.dialog, cmb2, true, d.volumes.size(), index)) return;
    // A drive that cannot be opened leaves the folder as it was, and the box showing its drive.
    if (!change_folder(d, d.volumes[index].path, true)) refresh_lists(d);
}

}  // namespace win16::commdlg
