// The sheet a destination prints on and the part of it the printer can reach.
#pragma once

#include <string>

namespace win16::print {

// Sizes in hundredths of a millimetre, as CUPS gives them.
struct Paper {
    std::string name;
    int width = 0, length = 0;
    int left = 0, right = 0, top = 0, bottom = 0;  // margins the printer cannot print in

    int printable_width() const { return width - left - right; }
    int printable_length() const { return length - top - bottom; }
    bool sensible() const;  // a real sheet with room left to print on
};

// For a destination that tells us nothing: Letter where the locale's territory uses it (the
// Americas' Letter countries and the Philippines), A4 elsewhere, with a quarter-inch margin all
// round, which every office printer manages. The locale is LC_ALL, else LC_PAPER, else LANG.
Paper fallback_paper();
Paper fallback_paper_for_locale(const std::string& locale);

}  // namespace win16::print
