// The clipboard. Its data lives here; when a bitmap is placed, the driver is handed its PNG and
// BMP forms so that other programs of the desktop can paste it.
#include <cstring>
#include <map>
#include <vector>

#include "internal/gdi_internal.h"
#include "core/system.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// Who has the clipboard open, who owns it, and its formats with their handles.
struct Clipboard {
    HWND open_by;
    bool open = false;
    bool changed = false;  // since it was opened: the desktop is offered the new contents
    HWND owner;
    std::map<UINT, WORD> formats;
};

Clipboard& clipboard() { return state().part<Clipboard>(); }

void free_format(UINT format, WORD handle) {
    if (format == CF_BITMAP || format == CF_PALETTE) DeleteObject(HGDIOBJ(handle));
    else GlobalFree(HGLOBAL(handle));
}

void offer_to_desktop() {
    auto& c = clipboard();
    auto it = c.formats.find(CF_BITMAP);
    if (it == c.formats.end()) return;
    auto pixels = gdi::bitmap_pixels(HBITMAP(it->second));
    if (!pixels || pixels->width <= 0 || pixels->height <= 0) return;
    sys().driver->offer_clipboard(gdi::encode_png(pixels->view()), gdi::encode_bmp(pixels->view()));
}

}  // namespace

void release_clipboard() {
    auto& c = clipboard();
    for (auto [format, handle] : c.formats) free_format(format, handle);
    c.formats.clear();
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

BOOL OpenClipboard(HWND owner) {
    auto& c = clipboard();
    if (c.open) return FALSE;
    c.open = true;
    c.open_by = owner;
    c.changed = false;
    return TRUE;
}

BOOL CloseClipboard() {
    auto& c = clipboard();
    if (!c.open) return FALSE;
    c.open = false;
    if (c.changed) offer_to_desktop();
    c.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    auto& c = clipboard();
    if (!c.open) return FALSE;
    release_clipboard();
    c.owner = c.open_by;
    c.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    auto& c = clipboard();
    if (!c.open || !data) return HANDLE();
    if (auto it = c.formats.find(format); it != c.formats.end()) free_format(format, it->second);
    c.formats[format] = data.value;
    c.changed = true;
    return data;
}

HANDLE SetClipboardData(UINT format, HBITMAP bitmap) { return SetClipboardData(format, HANDLE(bitmap.value)); }

HANDLE GetClipboardData(UINT format) {
    auto& c = clipboard();
    if (!c.open) return HANDLE();
    auto it = c.formats.find(format);
    return it == c.formats.end() ? HANDLE() : HANDLE(it->second);
}

BOOL IsClipboardFormatAvailable(UINT format) { return clipboard().formats.count(format) ? TRUE : FALSE; }

UINT EnumClipboardFormats(UINT format) {
    auto& c = clipboard();
    if (!c.open) return 0;
    auto it = format == 0 ? c.formats.begin() : c.formats.upper_bound(format);
    return it == c.formats.end() ? 0 : it->first;
}

int CountClipboardFormats() { return static_cast<int>(clipboard().formats.size()); }

HWND GetClipboardOwner() { return clipboard().owner; }
