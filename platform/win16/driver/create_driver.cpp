/*
 * Turns an exact, case-sensitive name into a display driver; an unknown name gives null and an
 * error quoting it, while "virtual" leaves error untouched.
 */
#include <string>

#include "driver.h"
#include "virtual/virtual_driver.h"
#include "x11/make_driver.h"

namespace win16::driver {

std::unique_ptr<Driver> create_driver(std::string_view name, std::string& error) {
    if (name == "x11") return make_x11_driver(nullptr, error);
    if (name == "virtual") return std::make_unique<VirtualDriver>(1024, 768);
    error = "unknown display driver '" + std::string(name) + "' (known: x11, virtual)";
    return nullptr;
}

}  // namespace win16::driver
