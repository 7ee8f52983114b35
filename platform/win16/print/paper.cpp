/*
 * Checks paper sizes and picks a default from the locale when the printer offers none. The
 * environment gives a locale name, its territory is cut out, and a short list decides between
 * Letter and A4.
 */
#include "print/paper.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace win16::print {

namespace {
// Lengths are in hundredths of a millimetre: a quarter of 2540 is 635, and 8.5 inches are 21590.
constexpr int kQuarterInch = 635;

// The territory of a locale name such as "en_US.UTF-8" or "es_MX@euro": the part after '_'.
std::string_view territory(std::string_view locale) {
    // "en_US.UTF-8" gives "US"; "C" has no underscore, gives an empty territory and so ends up
    // with A4.
    size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) return {};
    std::string_view rest = locale.substr(underscore + 1);
    return rest.substr(0, rest.find_first_of(".@"));
}

// A variable set to an empty string counts as unset, and the next name is tried.
const char* first_set(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const char* value = std::getenv(name); value && *value) return value;
    return "";
}
}  // namespace

bool Paper::sensible() const {
    return width > 0 && length > 0 && left >= 0 && right >= 0 && top >= 0 && bottom >= 0 &&
           printable_width() > 0 && printable_length() > 0;
}

Paper fallback_paper_for_locale(const std::string& locale) {
    static constexpr std::array<std::string_view, 8> kLetterTerritories{"US", "CA", "MX", "PH",
                                                                       "CL", "CO", "VE", "PR"};
    std::string_view where = territory(locale);
    for (std::string_view letter : kLetterTerritories)
        if (where == letter)
            return Paper{"na_letter_8.5x11in", 21590, 27940, kQuarterInch, kQuarterInch, kQuarterInch, kQuarterInch};
    return Paper{"iso_a4_210x297mm", 21000, 29700, kQuarterInch, kQuarterInch, kQuarterInch, kQuarterInch};
}

Paper fallback_paper() { return fallback_paper_for_locale(first_set({"LC_ALL", "LC_PAPER", "LANG"})); }

}  // namespace win16::print
