// The help window that WinHelp opens.
#pragma once

#include <string>

#include "user/help/help_file.h"
#include "win16.h"

namespace win16::user {

void register_help_class();

// Shows the document in the help window (opened now, or brought up again), from its top.
HWND show_help(const HelpDocument& doc, const std::string& file_name);

// Closes the help window if it is open.
void close_help();

// What WinHelp keeps: the file last asked for (the tests read it) and the window while it is open.
struct HelpState {
    std::string last_file;
    HWND window;
};
HelpState& help_state();

}  // namespace win16::user
