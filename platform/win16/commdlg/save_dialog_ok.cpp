// OK in the Save dialog. What the name box holds decides, as on the platform:
// - a pattern ("*.png", "pictures/*.bmp") lists those files, of that folder;
// - an existing folder ("..", "/tmp", "pictures") is opened;
// - anything else is the name of the file to save. It is checked: not empty, no control
//   characters, in a folder that exists and can be written to; it gets the default extension
//   when it has none; an existing file is replaced only when the user says so
//   (OFN_OVERWRITEPROMPT); the whole path must fit lpstrFile (nMaxFile), and is never cut.
// Every refusal says why in a message box and leaves the dialog open with the name selected.
// With the folders list focused, OK opens the folder selected there.
#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "commdlg/path_text.h"
#include "commdlg/save_dialog.h"

namespace win16::commdlg {
namespace {

constexpr size_t kMaxName = NAME_MAX;
constexpr size_t kMaxExtension = 32;

void select_name_box(const SaveDialog& d) {
    if (HWND box = GetDlgItem(d.dialog, edt1)) {
        SetFocus(box);
        SendMessage(box, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
}

void refuse(const SaveDialog& d, const std::string& text) {
    tell_user(d, text, MB_OK | MB_ICONEXCLAMATION);
    select_name_box(d);
}

std::string trimmed(const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool is_folder(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where the extension starts in a name (after its last dot), npos when it has none. A dot that
// begins the name starts no extension; a name ending in a dot has an empty one, and so gets no
// default extension, as on the platform.
size_t extension_start(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string::npos : dot + 1;
}

// The default extension as the caller gave it, without a leading dot; empty when unusable.
std::string default_extension(const OPENFILENAME& ofn) {
    if (!ofn.lpstrDefExt) return {};
    std::string ext(ofn.lpstrDefExt, strnlen(ofn.lpstrDefExt, kMaxExtension + 1));
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    if (ext.size() > kMaxExtension || ext.find('/') != std::string::npos || has_control_characters(ext)) return {};
    return from_display(ext);
}

// A pattern typed in the name box: its folder becomes the one shown, and the list follows it.
void use_pattern(SaveDialog& d, const PathParts& parts) {
    if (has_wildcards(parts.folder)) {
        refuse(d, to_display(parts.folder) + "\nA folder name cannot hold * or ?.");
        return;
    }
    if (!parts.folder.empty() && !change_folder(d, join_path(d.folder, parts.folder), true)) {
        select_name_box(d);
        return;
    }
    d.pattern = parts.name;
    refresh_lists(d);
    show_pattern_in_name_box(d);
}

bool fits(const std::string& text, DWORD room) { return text.size() + 1 <= room; }

std::string too_long_message(const std::string& path, DWORD room) {
    return "The path\n" + to_display(path) + "\nis " + std::to_string(path.size()) +
           " characters long; this program takes paths of at most " + std::to_string(room ? room - 1 : 0) +
           " characters.\nChoose a shorter name or another folder.";
}

void finish(SaveDialog& d, const std::string& folder, const std::string& path, const std::string& name) {
    OPENFILENAME& ofn = *d.ofn;
    enter_folder(folder);
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    ofn.nFileOffset = static_cast<UINT>(path.size() - name.size());
    size_t ext = extension_start(name);
    ofn.nFileExtension = ext == std::string::npos ? 0 : static_cast<UINT>(ofn.nFileOffset + ext);
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle) std::memcpy(ofn.lpstrFileTitle, name.c_str(), name.size() + 1);
    LRESULT filter = SendDlgItemMessage(d.dialog, cmb1, CB_GETCURSEL, 0, 0);
    if (filter >= 0 && GetDlgItem(d.dialog, cmb1)) ofn.nFilterIndex = static_cast<DWORD>(filter + 1);
    if (HWND read_only = GetDlgItem(d.dialog, chx1); read_only && IsWindowVisible(read_only)) {
        if (IsDlgButtonChecked(d.dialog, chx1)) ofn.Flags |= OFN_READONLY;
        else ofn.Flags &= ~OFN_READONLY;
    }
    EndDialog(d.dialog, TRUE);
}

// target: what the user named, as the file system spells it, relative to the folder shown.
void save_as(SaveDialog& d, const std::string& target) {
    const OPENFILENAME& ofn = *d.ofn;
    PathParts parts = split_path(join_path(d.folder, target));
    auto folder = canonical_folder(parts.folder);
    if (!folder || parts.name.empty()) {
        int error = folder ? ENOENT : errno;
        std::string why = error == ENOENT || error == ENOTDIR ? "This folder does not exist."
                                                              : std::string("This folder cannot be opened: ") + std::strerror(error) + ".";
        refuse(d, to_display(parts.folder) + "\n" + why + "\nCheck the name and try again.");
        return;
    }
    std::string name = parts.name;
    if (extension_start(name) == std::string::npos) {
        if (std::string ext = default_extension(ofn); !ext.empty()) name += "." + ext;
    }
    if (name.size() > kMaxName) {
        refuse(d, to_display(name) + "\nThis file name is too long.");
        return;
    }
    std::string path = join_path(*folder, name);
    if (is_folder(path)) {
        if (change_folder(d, path, true)) show_pattern_in_name_box(d);
        return;
    }
    if (!fits(path, ofn.nMaxFile)) {
        refuse(d, too_long_message(path, ofn.nMaxFile));
        return;
    }
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle && !fits(name, ofn.nMaxFileTitle)) {
        refuse(d, too_long_message(name, ofn.nMaxFileTitle));
        return;
    }
    struct stat st{};
    bool exists = stat(path.c_str(), &st) == 0;
    if ((ofn.Flags & OFN_FILEMUSTEXIST) && !exists) {
        refuse(d, to_display(path) + "\nThis file does not exist.\nCheck the name and try again.");
        return;
    }
    if (access(folder->c_str(), W_OK) != 0) {
        refuse(d, to_display(*folder) + "\nThis folder cannot be written to: " + std::strerror(errno) +
                      ".\nChoose another folder.");
        return;
    }
    if (exists && (ofn.Flags & OFN_OVERWRITEPROMPT) &&
        tell_user(d, to_display(path) + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        select_name_box(d);
        return;
    }
    finish(d, *folder, path, name);
}

}  // namespace

void press_ok(SaveDialog& d) {
    HWND folders = GetDlgItem(d.dialog, lst2);
    if (folders && GetFocus() == folders && SendMessage(folders, LB_GETCURSEL, 0, 0) >= 0) {
        open_selected_folder(d);
        return;
    }
    std::string typed = trimmed(control_text(d.dialog, edt1));
    if (typed.empty()) {
        refuse(d, "Type a name for the file.");
        return;
    }
    if (!d.picked_shown.empty() && typed == d.picked_shown) {
        save_as(d, d.picked_name);
        return;
    }
    if (has_control_characters(typed)) {
        refuse(d, "This file name holds characters that no file name may have.");
        return;
    }
    std::string target = from_display(typed);
    PathParts parts = split_path(target);
    if (has_wildcards(parts.name)) {
        use_pattern(d, parts);
        return;
    }
    if (has_wildcards(parts.folder)) {
        refuse(d, to_display(parts.folder) + "\nA folder name cannot hold * or ?.");
        return;
    }
    std::string path = join_path(d.folder, target);
    if (is_folder(path)) {
        if (change_folder(d, path, true)) show_pattern_in_name_box(d);
        else select_name_box(d);
        return;
    }
    save_as(d, target);
}

}  // namespace win16::commdlg
