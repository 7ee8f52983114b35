// What the GDI part gives to the rest of win16 (USER draws windows through the public API and
// needs only these few extra doors).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "internal/pixel_buffer.h"
#include "win16.h"

namespace win16::gdi {

void init_state();      // on boot: stock objects, fonts
void destroy_state();   // on shutdown

// A DC that draws into a backing buffer: origin and clip in the buffer's coordinates.
// owner is the window whose DC it is (GetDC/GetWindowDC/BeginPaint), 0 for none.
HDC create_buffer_dc(std::shared_ptr<PixelBuffer> target, Point origin, Rect clip, HWND owner);
HWND dc_owner(HDC);
// A DC on the screen itself (the driver's read_screen / write_screen): origin and clip in screen
// coordinates, the clip further limited to the screen. For GetWindowDC of another program's
// window; CreateDC("DISPLAY") is the same with origin 0,0 and the whole screen.
HDC create_screen_dc(Point origin, Rect clip, HWND owner);

// A font for the layer's own drawing (dialogs, menus, captions). "Helv" and "MS Sans Serif" are
// DejaVu Sans, "System" DejaVu Sans Bold, unknown names DejaVu Sans. pixel_height > 0 is the
// text cell height (tmHeight), < 0 the character (em) height, as the platform's lfHeight.
// The caller deletes it with DeleteObject.
HFONT create_font(std::string_view face, int pixel_height, bool bold);

// The pixels of a bitmap (shared, so that a DC holding it stays valid); null if not a bitmap.
std::shared_ptr<PixelBuffer> bitmap_pixels(HBITMAP);
HBITMAP create_bitmap(PixelBuffer pixels);

// Decodes a .bmp file (with its file header) or a packed DIB (header, colour table, bits) into
// 0x00RRGGBB pixels, top row first. Accepts 1/4/8/24/32 bits, BI_RGB, BI_RLE4, BI_RLE8; returns
// false with a reason on anything malformed, never reading outside data.
bool decode_dib(const uint8_t* data, size_t size, PixelBuffer& out, std::string& error);

// A picture as a 24-bit BMP file or a PNG file, in memory; empty when the view holds no pixels
// or memory ran out. The clipboard offers both; the test harness saves its screenshots as PNG.
std::vector<uint8_t> encode_bmp(driver::PixelView pixels);
std::vector<uint8_t> encode_png(driver::PixelView pixels);

// GDI draws on the screen itself (screen DCs, grabs) while USER keeps windows in buffers of their
// own: before the screen is read or written, USER shows what it has drawn. USER registers the
// hook at start-up; GDI knows no windows.
void set_before_screen_access(void (*hook)());

// Every GDI object alive apart from the stock objects: DCs, bitmaps, brushes, pens, fonts,
// palettes, regions.
size_t live_object_count();

}  // namespace win16::gdi
