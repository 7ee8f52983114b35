// What a fuzz target checks beyond "does not crash": a property that fails prints what broke and
// aborts, which libFuzzer and our replay driver both take as a failure and keep the input of.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void property_failed(const char* file, int line, const char* condition,
                                         const std::string& detail) {
    std::fprintf(stderr, "%s:%d: property failed: %s%s%s\n", file, line, condition,
                 detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz

// FUZZ_CHECK(condition) or FUZZ_CHECK(condition, "what it means " + value).
#define FUZZ_CHECK(condition, ...)                                                                  \
    do {                                                                                            \
        if (!(condition)) fuzz::property_failed(__FILE__, __LINE__, #condition, std::string{__VA_ARGS__}); \
    } while (false)
