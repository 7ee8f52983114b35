// What the x11 driver makes of sway's window tree (GET_TREE's JSON), on any bytes: only windows
// whose every field was there and in range, each with a title the layer may show.
//
// Input: the bytes as the JSON text.
#include <cstdint>
#include <string>

#include "driver/x11/sway_tree.h"
#include "driver/x11/text.h"
#include "fuzz_check.h"

namespace x11 = win16::driver::x11;

namespace {

// Coordinates come from values of at most 2^20 each: a sum of two stays below 2^21.
bool in_range(const win16::driver::Rect& r) {
    constexpr int kLimit = 1 << 21;
    return r.left >= -kLimit && r.top >= -kLimit && r.right <= kLimit && r.bottom <= kLimit &&
           r.left <= r.right && r.top <= r.bottom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto views = x11::sway_views(text);
    for (const auto& view : views) {
        FUZZ_CHECK(view.id > 0, "id " + std::to_string(view.id));
        FUZZ_CHECK(in_range(view.frame), "frame out of range");
        FUZZ_CHECK(in_range(view.client), "client out of range");
        FUZZ_CHECK(view.title.size() <= x11::kMaxTitleBytes, "title too long");
        FUZZ_CHECK(x11::sanitize_utf8(view.title, x11::kMaxTitleBytes) == view.title,
                   "the title is not as the layer takes other programs' titles");
    }
    // The same text gives the same windows.
    FUZZ_CHECK(x11::sway_views(text).size() == views.size(), "not repeatable");
    return 0;
}
