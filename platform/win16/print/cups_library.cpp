/*
 * Loads libcups at run time and fills a table of its functions by name. The first call to
 * cups_library does the work; later calls hand out the same table or the same error.
 */
#include "print/cups_library.h"

#include <dlfcn.h>

#include <optional>

namespace win16::print {

namespace {

constexpr const char* kSoname = "libcups.so.2";

struct Loaded {
    CupsLibrary functions;
    std::string error;  // empty when every function was found
};

Loaded load() {
    Loaded loaded;
    // RTLD_NOW makes unresolved symbols fail here, not in the middle of a print.
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loaded.error = std::string("the print system's library ") + kSoname + " cannot be loaded";
        return loaded;
    }
    // Kept open: libcups keeps per-thread state and the program may print again.
#define WIN16_CUPS_RESOLVE(name)                                                                  \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));           \
    if (!loaded.functions.name && loaded.error.empty())                                          \
        loaded.error = std::string("the print system's library ") + kSoname + " has no " #name;
    // Expands to one lookup per listed function; the error names the first one missing.
    WIN16_CUPS_FUNCTIONS(WIN16_CUPS_RESOLVE)
#undef WIN16_CUPS_RESOLVE
    return loaded;
}

}  // namespace

const CupsLibrary* cups_library(std::string& message) {
    // Initialised once, even with several threads calling. A failed load is remembered as well, so
    // it is not retried.
    static const Loaded loaded = load();
    if (!loaded.error.empty()) {
        message = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace win16::print
