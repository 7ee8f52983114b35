// The clipboard. Its data lives here; when a bitmap is placed, the driver is handed its PNG and
// BMP forms so that other programs of the desktop can paste it.
#include <png.h>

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

void append(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 24-bit bottom-up BMP file of the pixels.
std::vector<uint8_t> encode_bmp(const PixelBuffer& p) {
    uint32_t stride = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
    uint32_t image = stride * static_cast<uint32_t>(p.height);
    std::vector<uint8_t> out;
    out.reserve(54 + image);
    out.push_back('B');
    out.push_back('M');
    append(out, 54 + image, 4);  // bfSize
    append(out, 0, 4);           // bfReserved1, bfReserved2
    append(out, 54, 4);          // bfOffBits
    append(out, 40, 4);          // biSize
    append(out, static_cast<uint32_t>(p.width), 4);
    append(out, static_cast<uint32_t>(p.height), 4);
    append(out, 1, 2);           // biPlanes
    append(out, 24, 2);          // biBitCount
    append(out, 0, 4);           // biCompression BI_RGB
    append(out, image, 4);       // biSizeImage
    append(out, 3780, 4);        // biXPelsPerMeter (96 dpi)
    append(out, 3780, 4);        // biYPelsPerMeter
    append(out, 0, 4);           // biClrUsed
    append(out, 0, 4);           // biClrImportant
    for (int y = p.height - 1; y >= 0; --y) {
        const uint32_t* row = p.row(y);
        for (int x = 0; x < p.width; ++x) {
            out.push_back(static_cast<uint8_t>(row[x]));
            out.push_back(static_cast<uint8_t>(row[x] >> 8));
            out.push_back(static_cast<uint8_t>(row[x] >> 16));
        }
        for (uint32_t pad = static_cast<uint32_t>(p.width) * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> encode_png(const PixelBuffer& p) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<size_t>(p.width) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep data, png_size_t length) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(s));
            v->insert(v->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < p.height; ++y) {
        const uint32_t* src = p.row(y);
        for (int x = 0; x < p.width; ++x) {
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(src[x] >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void offer_to_desktop() {
    auto& c = clipboard();
    auto it = c.formats.find(CF_BITMAP);
    if (it == c.formats.end()) return;
    auto pixels = gdi::bitmap_pixels(HBITMAP(it->second));
    if (!pixels || pixels->width <= 0 || pixels->height <= 0) return;
    sys().driver->offer_clipboard(encode_png(*pixels), encode_bmp(*pixels));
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
