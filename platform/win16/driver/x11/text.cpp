/*
 * Converts text one character at a time. sanitize_utf8 and latin1_to_utf8 feed code points to
 * append_bounded, which blanks control characters and keeps to the byte limit. utf8_to_latin1 goes
 * the other way with the same decoder, but has no limit and lets control characters and NULs
 * through.
 */
#include "x11/text.h"

#include <optional>

namespace win16::driver::x11 {

namespace {

struct Decoded {
    char32_t code_point;
    size_t length;
};

// The UTF-8 sequence at the start of bytes, or nothing when it is not one (overlong forms,
// surrogates and values past U+10FFFF are not).
std::optional<Decoded> decode_utf8(std::string_view bytes) {
    // bytes must not be empty, as the lead byte is read before any length check; the callers loop
    // only while input remains. The cast keeps bytes from 0x80 up from turning negative where char
    // is signed.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return Decoded{lead, 1};
    size_t length;
    char32_t value;
    char32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (bytes.size() < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // C0 80 decodes to 0, which is below the smallest value for two bytes (0x80), so it is refused
    // as overlong.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return Decoded{value, length};
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Appends c unless that would pass max_bytes; false when the text is full.
bool append_bounded(std::string& out, char32_t c, size_t max_bytes) {
    // Replaced before measuring: U+0085 would take two bytes, its space takes one.
    if (is_control(c)) c = U' ';
    if (out.size() + utf8_length(c) > max_bytes) return false;
    append_utf8(out, c);
    return true;
}

}  // namespace

std::string sanitize_utf8(std::string_view bytes, size_t max_bytes) {
    std::string out;
    size_t i = 0;
    while (i < bytes.size() && bytes[i] != '\0') {
        const auto decoded = decode_utf8(bytes.substr(i));
        // When decoding fails only this one byte is consumed, so a valid sequence right after it
        // is still found. A lone E9 becomes U+00E9 and grows to two bytes in out.
        const char32_t c = decoded ? decoded->code_point
                                   : static_cast<char32_t>(static_cast<unsigned char>(bytes[i]));
        if (!append_bounded(out, c, max_bytes)) break;
        i += decoded ? decoded->length : 1;
    }
    return out;
}

std::string latin1_to_utf8(std::string_view bytes, size_t max_bytes) {
    std::string out;
    for (char b : bytes) {
        if (b == '\0') break;
        if (!append_bounded(out, static_cast<unsigned char>(b), max_bytes)) break;
    }
    return out;
}

std::string utf8_to_latin1(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto decoded = decode_utf8(text.substr(i));
        if (!decoded) {
            out += '?';
            ++i;
            continue;
        }
        // Code points below 0x100 equal their Latin-1 bytes, so C3 A9 shrinks to the single byte
        // E9.
        out += decoded->code_point < 0x100 ? static_cast<char>(decoded->code_point) : '?';
        i += decoded->length;
    }
    return out;
}

}  // namespace win16::driver::x11
