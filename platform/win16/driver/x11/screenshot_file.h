// The picture file a screenshot service wrote for us, read as untrusted input: only a local
// file:// URI, opened without following a symbolic link, a regular file of ours of bounded size,
// decoded with libpng into bounded dimensions. The file is removed afterwards: it was made for
// this one read (the user never asked for it, and some services write into the user's Pictures
// folder), and Pictavo keeps pictures only where the user saves them.
#pragma once

#include <optional>
#include <string>

#include "driver.h"

namespace win16::driver::x11 {

struct ScreenshotFileLimits {
    size_t max_bytes = size_t{256} << 20;
    int max_side = 1 << 15;
    size_t max_pixels = size_t{1} << 28;
};

// The file's picture as 0x00RRGGBB pixels; nothing, with the reason in error, when the URI, the
// file or its contents are not acceptable.
std::optional<Image> read_screenshot_file(const std::string& uri, std::string& error,
                                          const ScreenshotFileLimits& limits = {});

}  // namespace win16::driver::x11
