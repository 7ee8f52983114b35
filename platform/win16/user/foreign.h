// Other programs' windows, seen through the driver.
#pragma once

#include <optional>
#include <string>

#include "internal/pixel_buffer.h"
#include "win16.h"

namespace win16::user {

HWND foreign_hwnd(uint64_t id);                          // the handle for a driver id (made once)
uint64_t foreign_id(HWND hwnd);                          // 0 when hwnd is ours or none
std::optional<Rect> foreign_rect(HWND hwnd, bool client_only);
std::string foreign_title(HWND hwnd);                    // UTF-8
HDC foreign_window_dc(HWND hwnd);                        // a screen DC over the window
size_t foreign_count();
std::string cut_utf8(const std::string& text, size_t max);

}  // namespace win16::user
