// The clipboard after the program in a Wayland session. XWayland passes an X program's clipboard
// to Wayland programs only while one of its windows has the focus, and a process of ours left
// after Exit never has it: the picture is handed to wl-copy (wl-clipboard) instead, which keeps
// serving it to Wayland programs, through the compositor's data-control interface, until another
// program takes the clipboard.
#pragma once

#include <cstdint>
#include <vector>

namespace win16::driver::x11 {

// Starts wl-copy with the PNG on its standard input (no shell in between). False, said on
// stderr, when wl-copy is missing or did not take the picture.
bool keep_on_wayland_clipboard(const std::vector<uint8_t>& png);

}  // namespace win16::driver::x11
