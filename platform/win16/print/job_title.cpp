#include "print/job_title.h"

#include <cstring>

namespace win16::print {

namespace {
// The length of a valid UTF-8 sequence at p (at most `left` bytes), 0 if there is none.
size_t utf8_sequence(const unsigned char* p, size_t left) {
    unsigned char c = p[0];
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length == 0 || c > 0xF4 || length > left) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    if (c == 0xE0 && p[1] < 0xA0) return 0;   // overlong
    if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogates
    if (c == 0xF0 && p[1] < 0x90) return 0;   // overlong
    if (c == 0xF4 && p[1] >= 0x90) return 0;  // beyond U+10FFFF
    return length;
}

bool is_c1_control(const unsigned char* p, size_t length) { return length == 2 && p[0] == 0xC2 && p[1] < 0xA0; }
}  // namespace

std::string clean_job_title(const char* text) {
    std::string out;
    if (text) {
        size_t size = strnlen(text, kMaxTitleInput);
        auto* bytes = reinterpret_cast<const unsigned char*>(text);
        for (size_t i = 0; i < size;) {
            std::string piece;
            size_t length = bytes[i] < 0x80 ? 1 : utf8_sequence(bytes + i, size - i);
            if (length == 1) {
                if (bytes[i] >= 0x20 && bytes[i] != 0x7F) piece = static_cast<char>(bytes[i]);
            } else if (length > 1) {
                if (!is_c1_control(bytes + i, length)) piece.assign(text + i, length);
            } else {
                length = 1;
                if (bytes[i] >= 0xA0) {  // Latin-1 into UTF-8; the C1 controls go
                    piece += static_cast<char>(0xC0 | (bytes[i] >> 6));
                    piece += static_cast<char>(0x80 | (bytes[i] & 0x3F));
                }
            }
            if (out.size() + piece.size() > kMaxJobTitle) break;
            out += piece;
            i += length;
        }
    }
    // Blanks at either end say nothing in a job list.
    size_t first = out.find_first_not_of(' '), last = out.find_last_not_of(' ');
    out = first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
    return out.empty() ? "Pictavo" : out;
}

}  // namespace win16::print
