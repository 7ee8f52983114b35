// Titles of other programs are untrusted bytes; ours go out as UTF-8 and Latin-1.
#include <gtest/gtest.h>

#include <string>

#include "driver/x11/text.h"

namespace {

using win16::driver::x11::latin1_to_utf8;
using win16::driver::x11::sanitize_utf8;
using win16::driver::x11::utf8_to_latin1;

// The input is a std::string so that a row can contain a NUL, and max_bytes limits the output, not
// the input.
struct SanitizeCase {
    const char* what;
    std::string in;
    size_t max_bytes;
    std::string out;
};

TEST(X11Text, SanitizeMakesValidBoundedUtf8) {
    // Bytes that form no valid sequence are taken one by one as Latin-1, and control characters
    // then become spaces: in ED A0 80, ED gives C3 AD, A0 gives C2 A0 and 80 gives a space. With
    // limit 5, three E9 bytes need two bytes each, so only two fit. Split literals stop a hex
    // escape from swallowing the next letter.
    const SanitizeCase cases[] = {
        {"valid text stays", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", 100,
         "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a stray byte is Latin-1", "a\xE9z", 100, "a\xC3\xA9z"},
        {"a truncated sequence is Latin-1 (0x82 a C1 control)", "x\xE2\x82", 100, "x\xC3\xA2 "},
        {"overlong slash is rejected", "\xC0\xAF", 100, "\xC3\x80\xC2\xAF"},
        {"a surrogate is rejected", "\xED\xA0\x80", 100, "\xC3\xAD\xC2\xA0 "},
        {"past U+10FFFF is rejected", "\xF4\x90\x80\x80", 100, "\xC3\xB4   "},
        {"controls become spaces", "a\tb\x01" "c\x7F" "d", 100, "a b c d"},
        {"a C1 control from a stray byte becomes a space", "a\x85z", 100, "a z"},
        {"text ends at NUL", std::string("ab\0cd", 5), 100, "ab"},
        {"cut at the limit", "abcdef", 4, "abcd"},
        {"never cuts a character in two", "ab\xE2\x82\xAC", 4, "ab"},
        {"limit counts output bytes", "\xE9\xE9\xE9", 5, "\xC3\xA9\xC3\xA9"},
        {"empty", "", 10, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sanitize_utf8(c.in, c.max_bytes), c.out) << c.what;
}

TEST(X11Text, Latin1AndUtf8Convert) {
    EXPECT_EQ(latin1_to_utf8("na\xEFve \xFF", 100), "na\xC3\xAFve \xC3\xBF");
    EXPECT_EQ(latin1_to_utf8("a\nb", 100), "a b");
    EXPECT_EQ(latin1_to_utf8("\xE9\xE9\xE9", 5), "\xC3\xA9\xC3\xA9");
    // The euro sign has no Latin-1 code, so its three bytes become a single question mark. A stray
    // byte also becomes one here, whereas sanitize_utf8 reads it as Latin-1.
    EXPECT_EQ(utf8_to_latin1("na\xC3\xAFve \xE2\x82\xAC!"), "na\xEFve ?!");
    EXPECT_EQ(utf8_to_latin1("bad \xFF byte"), "bad ? byte");
}

}  // namespace
