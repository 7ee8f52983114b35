/*
 * Converts names between the file system's UTF-8 and the controls' Windows-1252, and takes paths
 * apart and puts them together. to_display and characters_of share one decoder but treat malformed
 * bytes differently: the first shows '?', the second keeps each bad byte distinct for comparing.
 * from_display goes the other way through the same code page table that ansi_for searches. The
 * path functions work on text alone, except canonical_folder, which asks the system.
 */
#include "commdlg/path_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>

#include "gdi/fonts.h"

namespace win16::commdlg {
namespace {

// Above every code point and above the values characters_of makes for bad bytes, so it cannot be
// mistaken for either.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point at the start of bytes and its length, or kInvalid with length 1 for a byte that
// does not start a well-formed sequence (overlong forms, surrogates and values past U+10FFFF
// included).
char32_t decode_utf8(std::string_view bytes, size_t& length) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Set before any check, so that each failure advances the caller by one byte and decoding
    // resumes at the next. The bytes must not be empty, since the lead byte is read at once.
    length = 1;
    unsigned char lead = b(0);
    if (lead < 0x80) return lead;
    size_t need;
    char32_t cp, min;
    // min is the least value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong. E2 82 AC starts with cp 2, becomes 0x82 and then 0x20AC, the euro sign.
    if ((lead & 0xE0) == 0xC0) need = 1, cp = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0) need = 2, cp = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0) need = 3, cp = lead & 0x07, min = 0x10000;
    else return kInvalid;
    if (bytes.size() < need + 1) return kInvalid;
    for (size_t i = 1; i <= need; ++i) {
        if ((b(i) & 0xC0) != 0x80) return kInvalid;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
    length = need + 1;
    return cp;
}

// The reverse of decode_utf8, without its checks: cp must be a valid code point. 0xE9 gives C3 A9.
void append_utf8(std::string& out, char32_t cp) {
    char bytes[4];
    size_t n;
    if (cp < 0x80) {
        bytes[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    out.append(bytes, n);
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// The Windows-1252 byte that shows cp, or 0 when there is none.
unsigned char ansi_for(char32_t cp) {
    // Controls leave here, so 0 is free to mean "none" and the bytes 0x80 to 0x9F are not taken
    // for the control codes of the same numbers.
    if (is_control(cp)) return 0;
    if (cp < 0x100) return static_cast<unsigned char>(cp);
    // Outside this range Windows-1252 agrees with Unicode; within it the table is searched
    // backwards, so 0x20AC finds byte 0x80.
    for (int byte = 0x80; byte <= 0x9F; ++byte)
        if (gdi::cp1252_to_unicode(static_cast<uint8_t>(byte)) == cp) return static_cast<unsigned char>(byte);
    return 0;
}

}  // namespace

std::string to_display(std::string_view utf8, bool* exact) {
    std::string out;
    out.reserve(utf8.size());
    bool all = true;
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 1;
        char32_t cp = decode_utf8(utf8.substr(i), length);
        unsigned char shown = cp == kInvalid ? 0 : ansi_for(cp);
        // A name with a real '?' does not come here and stays exact; only a replacement clears the
        // flag.
        if (!shown) {
            shown = '?';
            all = false;
        }
        out.push_back(static_cast<char>(shown));
        i += length;
    }
    if (exact) *exact = all;
    return out;
}

std::string from_display(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) append_utf8(out, gdi::cp1252_to_unicode(static_cast<uint8_t>(c)));
    return out;
}

// Each byte is judged as the character it stands for: 0x80 is the euro sign here, not a control
// code.
bool has_control_characters(std::string_view text) {
    for (char c : text)
        if (is_control(gdi::cp1252_to_unicode(static_cast<uint8_t>(c)))) return true;
    return false;
}

std::u32string characters_of(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 1;
        char32_t cp = decode_utf8(utf8.substr(i), length);
        // The byte's value is kept in the result, so two names that differ only in a malformed
        // byte stay different: 0xFF becomes 0x1100FF.
        out += cp == kInvalid ? static_cast<char32_t>(0x110000 + static_cast<unsigned char>(utf8[i])) : cp;
        i += length;
    }
    return out;
}

bool has_wildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

PathParts split_path(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {"", std::string(path)};
    PathParts parts;
    // The root keeps its slash; an empty folder would look like a name given without one.
    parts.folder = slash == 0 ? std::string(1, '/') : std::string(path.substr(0, slash));
    parts.name = std::string(path.substr(slash + 1));
    return parts;
}

std::string join_path(std::string_view folder, std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    std::string out(folder);
    if (!out.empty() && out.back() != '/' && !name.empty()) out += '/';
    out += name;
    return out;
}

std::optional<std::string> canonical_folder(const std::string& path) {
    // Given no buffer, realpath allocates the result with malloc, so it must be released with
    // free.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    struct stat st{};
    if (stat(resolved.get(), &st) != 0) return std::nullopt;
    if (!S_ISDIR(st.st_mode)) {
        // stat succeeded, so errno has to be set by hand for the caller to learn why there is no
        // folder.
        errno = ENOTDIR;
        return std::nullopt;
    }
    return std::string(resolved.get());
}

}  // namespace win16::commdlg
