// The clipboard after the program: when no clipboard manager took the picture at exit, a small
// process of ours keeps serving it, as the platform's clipboard outlives the program that copied.
#pragma once

#include <string>

#include "x11/clipboard_transfers.h"

namespace win16::driver::x11 {

// Forks the holder: it opens its own connection to display_name, takes CLIPBOARD for the
// encodings given and serves them until another program owns the clipboard or the display
// closes. Returns once the holder owns the clipboard (true) or could not (false, said on stderr).
bool start_clipboard_holder(const std::string& display_name, ClipboardBytes png, ClipboardBytes bmp);

}  // namespace win16::driver::x11
