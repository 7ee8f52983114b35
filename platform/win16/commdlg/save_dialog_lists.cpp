// Filling the Save dialog's controls: the file types (cmb1), the drives (cmb2), the folder's
// files matching the pattern (lst1), its subfolders (lst2) and its path (stc1).
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "commdlg/folder_listing.h"
#include "commdlg/path_text.h"
#include "commdlg/save_dialog.h"

namespace win16::commdlg {
namespace {

// These two bounds stop the walk over the caller's filter list, which carries no length of its own
// and ends only at an empty string.
constexpr size_t kMaxFilters = 64;
constexpr size_t kMaxFilterText = 512;

// Reads at most max characters, so text with no NUL within that bound is cut there instead of
// being read past it. Null gives an empty string.
std::string bounded(LPCSTR text, size_t max) { return text ? std::string(text, strnlen(text, max)) : std::string(); }

// The lists' own sort order, so that items added in it land at the end of a sorted list.
void sort_as_shown(std::vector<std::string>& names) {
    // Each name travels with its display form, because that form is what the list box holds and
    // sorts, while the rest of the dialog needs the name as the file system spells it.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    // std::move only casts here: the name is moved when the pair is built, after to_display has
    // read it.
    for (std::string& n : names) keyed.emplace_back(to_display(n), std::move(n));
    // lstrcmpi ignores case, so names differing only in case compare equal. The stable sort then
    // keeps them in the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return lstrcmpi(a.first.c_str(), b.first.c_str()) < 0; });
    names.clear();
    for (auto& k : keyed) names.push_back(std::move(k.second));
}

// Items before first are left out, but indexes still count from the start of names. For the
// folders of any directory but the root, first is 1 and the first item added carries 1, leaving 0
// for "..".
void fill_list(HWND list, const std::vector<std::string>& names, size_t first) {
    for (size_t i = first; i < names.size(); ++i) {
        LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(to_display(names[i]).c_str()));
        if (at < 0) break;  // the list is full
        // The item data is the index into names. Code that needs the real name must go through it,
        // as the item's text is only the display form and its position can differ.
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
}

// A '&' in a path is a character, not a mnemonic.
std::string without_prefixes(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}

// The folder's path as fits the label: leading parts give way to ".../" when it is too wide.
std::string fitted_path(HWND label, const std::string& shown) {
    RECT rc;
    GetClientRect(label, &rc);
    HDC dc = CreateCompatibleDC(HDC());
    HFONT font(static_cast<WORD>(SendMessage(label, WM_GETFONT, 0, 0)));
    // With no font set on the label, the DC keeps its default font for the measuring.
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    auto fits = [&](const std::string& s) {
        return LOWORD(GetTextExtent(dc, s.c_str(), static_cast<int>(std::min<size_t>(s.size(), 0x7FFF)))) <= rc.right;
    };
    std::string result = shown;
    // Each round cuts at the next slash of the full path, not of the shortened one:
    // "/home/ann/pictures" gives ".../ann/pictures", then ".../pictures". When no slash is left
    // the loop ends, so the last part stays whole even if it is still too wide.
    for (size_t slash = shown.find('/', 1); !fits(result) && slash != std::string::npos; slash = shown.find('/', slash + 1))
        result = "..." + shown.substr(slash);
    // The font belongs to the label, so it is taken out of the DC before the DC is deleted.
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return result;
}

void show_folder(SaveDialog& d) {
    if (HWND label = GetDlgItem(d.dialog, stc1))
        SetWindowText(label, without_prefixes(fitted_path(label, to_display(d.folder))).c_str());
}

// The drive that holds the folder: the one with the longest path leading to it.
void select_volume_of_folder(SaveDialog& d) {
    HWND combo = GetDlgItem(d.dialog, cmb2);
    if (!combo) return;
    // Stays -1 when no drive holds the folder, and CB_SETCURSEL with -1 clears the selection.
    int best = -1;
    size_t best_length = 0;
    int n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        auto index = static_cast<size_t>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        // An error from CB_GETITEMDATA is negative and becomes a huge index here, so this test
        // skips it as well.
        if (index >= d.volumes.size()) continue;
        const std::string& path = d.volumes[index].path;
        // The added slash keeps "/mnt/usb" from claiming "/mnt/usb2". The root needs its own test,
        // since "/" plus "/" begins no ordinary path.
        bool holds = path == "/" || d.folder == path || d.folder.starts_with(path + "/");
        // For the folder "/home/ann/docs", "/" holds it with length 1 and "/home/ann" with length
        // 9, so the home folder is selected.
        if (holds && path.size() >= best_length) {
            best = i;
            best_length = path.size();
        }
    }
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(best), 0);
}

std::string current_directory() {
    // Given a null buffer, getcwd allocates one with malloc, hence std::free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) : std::string("/");
}

}  // namespace

void fill_filters(SaveDialog& d) {
    HWND combo = GetDlgItem(d.dialog, cmb1);
    const OPENFILENAME& ofn = *d.ofn;
    // Pairs of strings, each ended by a NUL, the list by an empty string.
    for (LPCSTR p = ofn.lpstrFilter; p && *p && d.filter_patterns.size() < kMaxFilters;) {
        std::string description = bounded(p, kMaxFilterText);
        p += strnlen(p, kMaxFilterText) + 1;
        std::string pattern = bounded(p, kMaxFilterText);
        // A description with no pattern after it ends the list and is not added.
        if (pattern.empty()) break;
        p += strnlen(p, kMaxFilterText) + 1;
        // Stored even when the template has no cmb1, so nFilterIndex still picks a pattern.
        d.filter_patterns.push_back(from_display(pattern));
        if (!combo) continue;
        LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
        if (at >= 0) SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(d.filter_patterns.size() - 1));
    }
    // Leaves d.pattern empty, and choose_start_folder, which runs later, then falls back to "*.*".
    if (d.filter_patterns.empty()) return;
    // nFilterIndex counts from 1: with three filters, 2 picks index 1, while 0 or 4 picks the
    // first.
    size_t chosen = ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= d.filter_patterns.size() ? ofn.nFilterIndex - 1 : 0;
    d.pattern = d.filter_patterns[chosen];
    if (combo) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void fill_volumes(SaveDialog& d) {
    // Must run before choose_start_folder, whose change_folder selects among these drives. The
    // items hold indexes into d.volumes, so replacing the vector means refilling the combo box;
    // the standard template sorts it, so positions do not match indexes.
    d.volumes = find_volumes();
    HWND combo = GetDlgItem(d.dialog, cmb2);
    if (!combo) return;
    for (size_t i = 0; i < d.volumes.size(); ++i) {
        LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(to_display(d.volumes[i].path).c_str()));
        if (at >= 0) SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
}

// lpstrFile may hold a pattern ("*.BMP"), a name, or a path whose folder is where to start;
// else lpstrInitialDir, else the current folder.
void choose_start_folder(SaveDialog& d) {
    const OPENFILENAME& ofn = *d.ofn;
    std::string initial = ofn.lpstrFile ? bounded(ofn.lpstrFile, ofn.nMaxFile) : std::string();
    PathParts parts = split_path(from_display(initial));
    std::string name_box = to_display(parts.name);
    // A pattern in lpstrFile wins over the one fill_filters chose, so this has to come after it.
    if (has_wildcards(parts.name)) d.pattern = parts.name;
    if (d.pattern.empty()) d.pattern = "*.*";
    std::vector<std::string> candidates;
    std::string start = ofn.lpstrInitialDir ? from_display(bounded(ofn.lpstrInitialDir, 4096)) : current_directory();
    // With lpstrFile "pics/a.bmp" and lpstrInitialDir "/home/ann", the first folder tried is
    // "/home/ann/pics", then "/home/ann" itself.
    if (!parts.folder.empty()) candidates.push_back(join_path(start, parts.folder));
    candidates.push_back(start);
    candidates.push_back(current_directory());
    candidates.push_back("/");
    // Candidates that cannot be opened are passed over without a message. The first that opens
    // ends the loop, with the lists already filled by change_folder.
    for (const std::string& c : candidates)
        if (change_folder(d, c, false)) break;
    SetDlgItemText(d.dialog, edt1, name_box.c_str());
}

bool change_folder(SaveDialog& d, const std::string& path, bool tell) {
    auto canonical = canonical_folder(path);
    // Saved at once, because later calls may overwrite errno before the message is built.
    int error = errno;
    // Listing a folder takes read permission and entering it takes search permission, so both are
    // required.
    if (canonical && access(canonical->c_str(), R_OK | X_OK) != 0) {
        error = errno;
        canonical.reset();
    }
    if (!canonical) {
        if (tell) {
            std::string why = error == ENOENT || error == ENOTDIR ? "This folder does not exist."
                                                                  : std::string("This folder cannot be opened: ") + std::strerror(error) + ".";
            tell_user(d, to_display(path) + "\n" + why + "\nCheck the name and try again.", MB_OK | MB_ICONEXCLAMATION);
        }
        // Nothing in d has changed yet, so after a refusal the dialog still shows the previous
        // folder and its lists.
        return false;
    }
    d.folder = *canonical;
    enter_folder(d.folder);
    refresh_lists(d);
    return true;
}

// The current directory belongs to the whole process, so relative paths used elsewhere in the
// program resolve against this folder from now on.
bool enter_folder(const std::string& folder) { return chdir(folder.c_str()) == 0; }

void refresh_lists(SaveDialog& d) {
    FolderListing listing = list_folder(d.folder, split_patterns(d.pattern));
    d.files = std::move(listing.files);
    sort_as_shown(d.files);
    sort_as_shown(listing.folders);
    d.folders.clear();
    // The root has nothing above it. Elsewhere ".." takes index 0 and the subfolders start at 1,
    // which first_subfolder records for the filling below.
    if (d.folder != "/") d.folders.push_back("..");
    size_t first_subfolder = d.folders.size();
    for (std::string& f : listing.folders) d.folders.push_back(std::move(f));
    // The pick belonged to the old list. Left in place, press_ok could match the typed text
    // against it and save under a name from another folder.
    d.picked_shown.clear();
    d.picked_name.clear();

    if (HWND files = GetDlgItem(d.dialog, lst1)) {
        SendMessage(files, LB_RESETCONTENT, 0, 0);
        fill_list(files, d.files, 0);
    }
    if (HWND folders = GetDlgItem(d.dialog, lst2)) {
        SendMessage(folders, LB_RESETCONTENT, 0, 0);
        fill_list(folders, d.folders, first_subfolder);
        // The way up comes first whatever the sort order says.
        if (first_subfolder == 1 && SendMessage(folders, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("..")) == 0)
            SendMessage(folders, LB_SETITEMDATA, 0, 0);
    }
    show_folder(d);
    select_volume_of_folder(d);
}

void show_pattern_in_name_box(SaveDialog& d) {
    SetDlgItemText(d.dialog, edt1, to_display(d.pattern).c_str());
    // Selects the whole text, so that typing replaces the pattern.
    SendDlgItemMessage(d.dialog, edt1, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

}  // namespace win16::commdlg
