// The name a print job goes by, made safe from whatever text the caller had: at most
// kMaxJobTitle bytes of UTF-8 (never a character cut in two), no control characters, and
// "Pictavo" when nothing is left. Bytes that are not UTF-8 are read as Latin-1, the program's
// own character set.
#pragma once

#include <cstddef>
#include <string>

namespace win16::print {

inline constexpr size_t kMaxJobTitle = 127;
// How far a caller's text is read at most, looking for its end.
inline constexpr size_t kMaxTitleInput = 1024;

std::string clean_job_title(const char* text);

}  // namespace win16::print
