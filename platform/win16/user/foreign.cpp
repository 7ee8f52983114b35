// Other programs' windows. They get handles like ours the first time the program meets them
// (under the pointer, or active), and every question about them goes to the driver, which asks
// the display server: their place, their title, whether they are shown.
#include <algorithm>
#include <map>

#include "internal/gdi_internal.h"
#include "core/system.h"
#include "user/foreign.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// The handle each foreign window got when first met, by the driver's id.
struct ForeignHandles {
    std::map<uint64_t, WORD> by_id;
};

}  // namespace

HWND foreign_hwnd(uint64_t id) {
    if (!id) return HWND();
    auto& s = state();
    auto& handles = s.part<ForeignHandles>().by_id;
    if (auto it = handles.find(id); it != handles.end() && window(HWND(it->second)))
        return HWND(it->second);
    auto w = std::make_unique<Window>();
    w->foreign = id;
    w->style = WS_VISIBLE | WS_OVERLAPPED;
    HWND h(s.windows.add(std::move(w)));
    if (!h) return HWND();
    window(h)->handle = h;
    handles[id] = h.value;
    return h;
}

uint64_t foreign_id(HWND hwnd) {
    Window* w = window(hwnd);
    return w ? w->foreign : 0;
}

std::optional<Rect> foreign_rect(HWND hwnd, bool client_only) {
    uint64_t id = foreign_id(hwnd);
    if (!id) return std::nullopt;
    return sys().driver->foreign_rect(id, client_only);
}

std::string foreign_title(HWND hwnd) {
    uint64_t id = foreign_id(hwnd);
    return id ? sys().driver->foreign_title(id) : std::string();
}

HDC foreign_window_dc(HWND hwnd) {
    auto r = foreign_rect(hwnd, false);
    if (!r) return HDC();
    return gdi::create_screen_dc(Point{r->left, r->top}, *r, hwnd);
}

size_t foreign_count() {
    size_t n = 0;
    for (auto& [value, w] : state().windows)
        if (w->foreign) ++n;
    return n;
}

// Cuts UTF-8 text to at most max bytes without splitting a character.
std::string cut_utf8(const std::string& text, size_t max) {
    if (text.size() <= max) return text;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace win16::user
