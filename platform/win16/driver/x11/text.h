// Text that crosses between X properties and the layer: window titles of other programs are
// untrusted bytes of any length; ours are set as UTF-8 and as Latin-1 for old window managers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win16::driver::x11 {

// The longest title we take from another program, in bytes of UTF-8.
constexpr size_t kMaxTitleBytes = 1024;

// Valid UTF-8 of at most max_bytes, cut at a character boundary: bytes that do not form a UTF-8
// sequence are taken as Latin-1 characters, control characters become spaces, and the text ends at
// the first NUL.
std::string sanitize_utf8(std::string_view bytes, size_t max_bytes);

// Latin-1 bytes (WM_NAME of type STRING) as sanitised UTF-8 of at most max_bytes.
std::string latin1_to_utf8(std::string_view bytes, size_t max_bytes);

// UTF-8 as Latin-1 for WM_NAME; characters Latin-1 lacks become '?'.
std::string utf8_to_latin1(std::string_view text);

}  // namespace win16::driver::x11
