// The x11 display driver: Pictavo's windows as real X windows on the user's desktop.
#pragma once

#include <memory>
#include <string>

#include "driver.h"

namespace win16::driver {

// Connects to the X server display_name names (null: $DISPLAY). Without a display returns null
// and says why in error, e.g. "cannot open display ':5'".
std::unique_ptr<Driver> make_x11_driver(const char* display_name, std::string& error);

}  // namespace win16::driver
