// KERNEL's string routines. The platform's versions work on ANSI (Windows Latin-1) text; a null
// pointer is treated as an empty string where that gives a harmless answer, and makes copying
// fail (null result, nothing written) where it does not.
#include <cstring>

#include "win16.h"

namespace {

// ANSI case folding: ASCII letters, and the Latin-1 capitals 0xC0..0xDE apart from the
// multiplication sign 0xD7, which pair with 0xE0..0xFE. Folding goes to lower case, so that the
// punctuation between 'Z' and 'a' sorts before letters as the platform's collation has it.
unsigned char ansi_lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + ('a' - 'A'));
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    return c;
}

template <class Fold>
int compare_ansi(LPCSTR a, LPCSTR b, Fold fold) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* pb = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++pa, ++pb) {
        const int ca = fold(*pa);
        const int cb = fold(*pb);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

}  // namespace

LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
    if (!dst || !src) return nullptr;
    // memmove: the program may copy a string onto a part of itself.
    std::memmove(dst, src, std::strlen(src) + 1);
    return dst;
}

LPSTR lstrcat(LPSTR dst, LPCSTR src) {
    if (!dst || !src) return nullptr;
    char* end = dst + std::strlen(dst);
    std::memmove(end, src, std::strlen(src) + 1);
    return dst;
}

int lstrlen(LPCSTR s) {
    return s ? static_cast<int>(std::strlen(s)) : 0;
}

// The platform's own comparison, used when no language driver is installed: the order of the ANSI
// code points, first difference decides ("abcz" after "abcdefg", "B" before "a").
int lstrcmp(LPCSTR a, LPCSTR b) {
    return compare_ansi(a, b, [](unsigned char c) { return c; });
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    return compare_ansi(a, b, ansi_lower);
}
