// Making and deleting DCs, SaveDC/RestoreDC and the device's capabilities.
#include <cctype>
#include <cstring>

#include "gdi/device.h"
#include "gdi/gdi_state.h"
#include "gdi/printer_dc.h"
#include "internal/gdi_internal.h"

namespace win16::gdi {

namespace {
// Starting values for a DC's attributes: the default bitmap and the stock brush, pen, font and
// palette, read from state() at the moment the DC is made.
DcAttributes fresh_attributes() {
    GdiState& s = state();
    DcAttributes a;
    a.bitmap = s.default_bitmap;
    a.brush = HBRUSH(s.stock[WHITE_BRUSH]);
    a.pen = HPEN(s.stock[BLACK_PEN]);
    a.font = HFONT(s.stock[SYSTEM_FONT]);
    a.palette = HPALETTE(s.stock[DEFAULT_PALETTE]);
    return a;
}

// Replaces whatever attributes the passed DC had with the fresh ones, so callers set only what
// lies outside them, such as kind, origin and clip.
HDC add_dc(DcObject dc) {
    dc.attributes = fresh_attributes();
    return HDC(state().add(std::move(dc)));
}

// Compares without regard to case and includes the terminating zero, as sizeof counts it.
// "display" matches; "DISP" fails at index 4, before anything past its end is read, and "DISPLAYS"
// fails at index 7.
bool names_display(LPCSTR name) {
    static constexpr char kDisplay[] = "DISPLAY";
    if (!name) return false;
    for (size_t i = 0; i < sizeof kDisplay; ++i) {
        char c = name[i];
        if (std::toupper(static_cast<unsigned char>(c)) != kDisplay[i]) return false;
        if (c == '\0') return true;
    }
    return false;
}
}  // namespace

// The DC shares ownership of the buffer, so the pixels stay alive while the DC exists. A null
// target gives a null handle.
HDC create_buffer_dc(std::shared_ptr<PixelBuffer> target, Point origin, Rect clip, HWND owner) {
    if (!target) return HDC();
    DcObject dc;
    dc.kind = DcKind::Buffer;
    dc.buffer = std::move(target);
    dc.origin = origin;
    dc.clip = clip;
    dc.owner = owner;
    return add_dc(std::move(dc));
}

HDC create_screen_dc(Point origin, Rect clip, HWND owner) {
    DcObject dc;
    dc.kind = DcKind::Screen;
    dc.origin = origin;
    dc.clip = clip;
    dc.owner = owner;
    return add_dc(std::move(dc));
}

HWND dc_owner(HDC hdc) {
    DcObject* dc = find_dc(hdc);
    return dc ? dc->owner : HWND();
}

}  // namespace win16::gdi

using namespace win16::gdi;

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const void FAR*) {
    if (names_printer(driver)) return create_printer_dc(device);
    if (!names_display(driver)) return HDC();
    auto& d = *win16::sys().driver;
    return create_screen_dc(win16::Point{0, 0}, win16::Rect{0, 0, d.screen_width(), d.screen_height()},
                            HWND());
}

// The given DC is checked but nothing is taken from it. A null handle is accepted, and the new DC
// starts on the default bitmap.
HDC CreateCompatibleDC(HDC hdc) {
    if (hdc && !find_dc(hdc)) return HDC();
    DcObject dc;
    dc.kind = DcKind::Memory;
    return add_dc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    if (!find_dc(hdc)) return FALSE;
    state().objects.take(hdc.value);
    return TRUE;
}

// The result is the number of saved levels, which is also the 1-based number RestoreDC takes to
// come back to this state.
int SaveDC(HDC hdc) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->attributes);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return FALSE;
    int levels = static_cast<int>(dc->saved.size());
    // With three levels saved, -1 gives 3 - 1 + 1 = 3 and -3 gives 1; 0 and -4 give 0 or less and
    // are refused below.
    int level = saved < 0 ? levels + saved + 1 : saved;  // -1 is the latest
    if (level < 1 || level > levels) return FALSE;
    // The copy must come before the resize, which destroys this level along with those above it.
    // Restoring level 2 of 3 leaves one saved.
    dc->attributes = dc->saved[static_cast<size_t>(level - 1)];
    dc->saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    if (!find_dc(hdc)) return 0;
    if (const PrinterState* printer = printer_of(hdc)) return printer_device_caps(*printer, index);
    auto& driver = *win16::sys().driver;
    int depth = driver.screen_depth();
    bool palette_device = depth == 8;
    int width = driver.screen_width(), height = driver.screen_height();
    switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Whole-number arithmetic rounds down: 640 pixels give 162560 / 960 = 169.
    case HORZSIZE: return width * 254 / 960;  // millimetres at 96 pixels per inch
    case VERTSIZE: return height * 254 / 960;
    case HORZRES: return width;
    case VERTRES: return height;
    // Sixteen colours are reported as four planes of one bit, so planes times bits per pixel still
    // gives the depth of 4.
    case BITSPIXEL: return depth == 4 ? 1 : depth;
    case PLANES: return depth == 4 ? 4 : 1;
    case NUMBRUSHES: return depth > 8 ? -1 : 1 << depth;
    case NUMPENS: return depth > 8 ? -1 : 1 << depth;
    case NUMFONTS: return 0;
    case NUMCOLORS: return depth > 8 ? -1 : palette_device ? 20 : 1 << depth;
    case RASTERCAPS:
        return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB |
               (palette_device ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return palette_device ? 256 : 0;
    case NUMRESERVED: return palette_device ? 20 : 0;
    case COLORRES: return palette_device ? 18 : depth > 8 ? 24 : depth;
    default: return 0;
    }
}
