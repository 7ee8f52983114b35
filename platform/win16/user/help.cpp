// WinHelp. The help viewer itself comes with the help window; until then a missing or present
// file is reported honestly.
#include <cstring>
#include <string>

#include "user/window_internal.h"

BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, DWORD) {
    using namespace win16::user;
    if (command == HELP_QUIT) return TRUE;
    std::string name = file ? std::string(file, strnlen(file, 260)) : std::string();
    state().last_help_file = name;
    std::string text = "Help for this program is not available yet (" + name + ").";
    MessageBox(hwnd, text.c_str(), "Help", MB_OK | MB_ICONINFORMATION);
    return FALSE;
}
