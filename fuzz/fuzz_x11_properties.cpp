// What the x11 driver makes of other programs' window properties, on any bytes: titles
// (_NET_WM_NAME as UTF-8, WM_NAME as Latin-1; any length, any bytes) and frame extents
// (_NET_FRAME_EXTENTS / _GTK_FRAME_EXTENTS of any number of values of any size).
//
// Input: two bytes of a byte limit for the title, then the property bytes; the same bytes are
// also read as a window rectangle and a list of longs for the extents.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/x11/frame_extents.h"
#include "driver/x11/text.h"
#include "fuzz_check.h"

namespace x11 = win16::driver::x11;

namespace {

// A strict UTF-8 reader of our own: the code points, or false on any malformed, overlong,
// surrogate or out-of-range sequence.
bool code_points(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = b(i);
        size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            if ((b(i + k) & 0xC0) != 0x80) return false;
            c = (c << 6) | (b(i + k) & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(c);
        i += n;
    }
    return true;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// A title as the layer may show it: valid UTF-8, within the limit, no control characters.
void check_title(const std::string& title, size_t max_bytes, const char* what) {
    std::vector<char32_t> cps;
    FUZZ_CHECK(code_points(title, cps), std::string(what) + ": not valid UTF-8");
    FUZZ_CHECK(title.size() <= max_bytes, std::string(what) + ": longer than its limit");
    for (char32_t c : cps) FUZZ_CHECK(!is_control(c), std::string(what) + ": a control character is left");
}

size_t utf8_size_of_first(std::string_view text) {
    std::vector<char32_t> cps;
    for (size_t n = 1; n <= 4 && n <= text.size(); ++n)
        if (code_points(text.substr(0, n), cps)) return n;
    return 0;
}

void check_titles(std::string_view bytes, size_t max_bytes) {
    const std::string title = x11::sanitize_utf8(bytes, max_bytes);
    check_title(title, max_bytes, "_NET_WM_NAME");
    // The cut falls on a character boundary of the whole title: the cut title is its beginning,
    // and the next character would not have fitted.
    const std::string whole = x11::sanitize_utf8(bytes, SIZE_MAX);
    check_title(whole, SIZE_MAX, "_NET_WM_NAME, whole");
    FUZZ_CHECK(whole.compare(0, title.size(), title) == 0, "the cut title is not the whole one's beginning");
    if (title.size() < whole.size())
        FUZZ_CHECK(title.size() + utf8_size_of_first(std::string_view(whole).substr(title.size())) > max_bytes,
                   "the title was cut while the next character fitted");
    // A title that is clean already comes through unchanged; cleaning twice changes nothing.
    std::vector<char32_t> cps;
    const std::string_view up_to_nul = bytes.substr(0, bytes.find('\0'));
    bool clean = code_points(up_to_nul, cps);
    for (char32_t c : cps) clean = clean && !is_control(c);
    if (clean) FUZZ_CHECK(whole == up_to_nul, "a clean UTF-8 title was changed");
    FUZZ_CHECK(x11::sanitize_utf8(whole, SIZE_MAX) == whole, "cleaning a clean title changed it");

    // WM_NAME in Latin-1: every byte one character, back to the same bytes (controls as spaces).
    const std::string latin = x11::latin1_to_utf8(bytes, max_bytes);
    check_title(latin, max_bytes, "WM_NAME");
    const std::string latin_whole = x11::latin1_to_utf8(bytes, SIZE_MAX);
    FUZZ_CHECK(latin_whole.compare(0, latin.size(), latin) == 0, "the cut Latin-1 title is not the whole one's beginning");
    std::string expected_back(up_to_nul);
    for (char& c : expected_back) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || (u >= 0x7F && u < 0xA0)) c = ' ';
    }
    FUZZ_CHECK(x11::utf8_to_latin1(latin_whole) == expected_back, "Latin-1 does not come back as it went");
}

void check_extents(const uint8_t* data, size_t size) {
    // A window rectangle as X gives it: 16-bit position, 16-bit size.
    auto word = [&](size_t i) { return i + 1 < size ? static_cast<int>(data[i] | (data[i + 1] << 8)) : 0; };
    const int x = static_cast<int16_t>(word(0)), y = static_cast<int16_t>(word(2));
    const win16::driver::Rect window{x, y, x + word(4), y + word(6)};

    // Any count of values, 64 bits each as Xlib hands format-32 data to a 64-bit program.
    std::vector<unsigned long> values;
    for (size_t i = 8; i + sizeof(unsigned long) <= size && values.size() < 8; i += sizeof(unsigned long)) {
        unsigned long v = 0;
        std::memcpy(&v, data + i, sizeof v);
        values.push_back(v);
    }
    const auto extents = x11::frame_extents_from(values);
    if (!extents) return;
    FUZZ_CHECK(values.size() == 4, "extents taken from " + std::to_string(values.size()) + " values");
    for (int e : {extents->left, extents->right, extents->top, extents->bottom})
        FUZZ_CHECK(e >= 0 && e <= static_cast<int>(x11::kMaxFrameExtent), "an extent out of range");
    const win16::driver::Rect frame = x11::grown_by(window, *extents);
    FUZZ_CHECK(frame.left <= window.left && frame.top <= window.top && frame.right >= window.right &&
               frame.bottom >= window.bottom, "the frame does not hold the window");
    if (const auto client = x11::shrunk_by(window, *extents)) {
        FUZZ_CHECK(!client->empty(), "an empty client rectangle");
        FUZZ_CHECK(client->left >= window.left && client->top >= window.top && client->right <= window.right &&
                   client->bottom <= window.bottom, "the client is not inside the window");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Limits from none to twice the one the driver uses, and the driver's own one often.
    size_t max_bytes = (data[0] | (data[1] << 8)) % (2 * x11::kMaxTitleBytes + 1);
    if (data[0] & 1) max_bytes = x11::kMaxTitleBytes;
    check_titles(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), max_bytes);
    check_extents(data + 2, size - 2);
    return 0;
}
