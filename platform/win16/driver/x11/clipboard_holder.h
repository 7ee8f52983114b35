// The clipboard after the program: a small process of ours keeps serving the picture, as the
// platform's clipboard outlives the program that copied, until a clipboard manager has taken it
// or another program owns the clipboard.
#pragma once

#include <string>

#include "x11/clipboard_transfers.h"

namespace win16::driver::x11 {

enum class HolderAsksManager { No, Yes };

// Forks the holder: it opens its own connection to display_name, takes CLIPBOARD for the
// encodings given and serves them until another program owns the clipboard or the display
// closes. Asked to, it first asks a running clipboard manager to keep the data, and ends as soon
// as the manager says it has. Returns once the holder owns the clipboard (true) or could not
// (false, said on stderr).
bool start_clipboard_holder(const std::string& display_name, ClipboardBytes png, ClipboardBytes bmp,
                            HolderAsksManager ask_manager);

}  // namespace win16::driver::x11
