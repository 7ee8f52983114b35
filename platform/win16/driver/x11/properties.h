// Reading and writing window properties. Properties of other programs' windows are untrusted:
// reads are bounded, checked for type and format, and survive the window vanishing meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "x11/xlib.h"

namespace win16::driver::x11 {

struct TextProperty {
    Atom type = 0;
    std::string bytes;
};

// An 8-bit property of any type, at most max_bytes of it; nothing when absent or not 8-bit.
std::optional<TextProperty> read_text_property(Display* display, Window window, Atom property,
                                               size_t max_bytes);

// Exactly count 32-bit items of the given type (e.g. XA_CARDINAL, XA_WINDOW); nothing otherwise.
std::optional<std::vector<unsigned long>> read_longs(Display* display, Window window, Atom property,
                                                     Atom type, size_t count);

// All the 32-bit items of the given type, when there are at most max_count; nothing otherwise
// (a list longer than that is refused whole rather than read in part).
std::optional<std::vector<unsigned long>> read_long_list(Display* display, Window window, Atom property,
                                                         Atom type, size_t max_count);

// Whether the window has the property (of any type). False when the window is gone.
bool has_property(Display* display, Window window, Atom property);

void write_longs(Display* display, Window window, Atom property, Atom type,
                 const std::vector<unsigned long>& values);
void write_text(Display* display, Window window, Atom property, Atom type, std::string_view bytes);

}  // namespace win16::driver::x11
