// LoadString over the program's compiled resources.
#include <algorithm>
#include <cstring>

#include "kernel/resource_lookup.h"
#include "win16.h"

using namespace win16;

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int max) {
    if (!buffer || max <= 0) return 0;
    const char* text = res::find_string(win16_program_module, static_cast<uint16_t>(id));
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    // With max 8, a ten-character string is cut to seven characters plus the NUL and 7 is
    // returned; max 1 leaves room for the NUL alone.
    size_t n = std::min(std::strlen(text), static_cast<size_t>(max - 1));
    std::copy_n(text, n, buffer);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
