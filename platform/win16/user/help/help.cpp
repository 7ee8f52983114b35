// WinHelp: the program's help file in our help window. The file is looked for beside the
// program; a file that cannot be found or read is reported in words.
#include <cstring>
#include <string>

#include "user/help/help_file.h"
#include "user/help/help_window.h"
#include "user/window_internal.h"

BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, DWORD) {
    using namespace win16::user;
    if (command == HELP_QUIT) {
        close_help();
        return TRUE;
    }
    std::string name = file ? std::string(file, strnlen(file, 260)) : std::string();
    help_state().last_file = name;
    std::optional<std::string> path = find_help_file(name, help_folders());
    std::optional<HelpDocument> doc = path ? load_help_file(*path) : std::nullopt;
    if (!doc) {
        std::string text = "Cannot find the help file " + (name.empty() ? std::string("(none)") : name) + ".";
        MessageBox(hwnd, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Every command opens the file at its contents: the file has no topics to jump to.
    std::string shown = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    return show_help(*doc, shown) ? TRUE : FALSE;
}
