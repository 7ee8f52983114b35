// The start-up code of the program: chooses the display driver, finds out whether another copy
// runs, brings win16 up, calls WinMain and takes everything down again.
#pragma once

#include <memory>
#include <string_view>

#include "driver/driver.h"

namespace win16::startup {

// The process entry: PICTAVO_DRIVER names the driver (x11 when unset). Returns the exit code.
int run_main(int argc, char** argv);

// Runs WinMain on a booted layer with the given driver; instance_key names the display for the
// single-instance lock. Returns WinMain's result.
int run_program(std::unique_ptr<driver::Driver> driver, std::string_view instance_key,
                const char* command_line, int show_command);

}  // namespace win16::startup
