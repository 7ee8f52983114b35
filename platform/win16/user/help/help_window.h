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

}  // namespace win16::user
