// The kinds of GDI object and what each one holds. Every object lives in the one handle table of
// GdiState; a DC names the objects selected into it by handle, so that deleting an object is
// checked against the DCs that still use it.
#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "internal/pixel_buffer.h"
#include "win16.h"

namespace win16::gdi {

class SizedFont;
struct PrinterState;

struct PenObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct BrushObject {
    UINT style = BS_SOLID;  // BS_SOLID or BS_NULL
    COLORREF color = 0;
};

struct BitmapObject {
    std::shared_ptr<PixelBuffer> pixels;
};

struct PaletteObject {
    std::vector<PALETTEENTRY> entries;
};

struct FontObject {
    std::shared_ptr<SizedFont> font;
};

enum class DcKind {
    Memory,  // draws into the bitmap selected into it
    Buffer,  // draws into a window's backing buffer
    Screen,  // reads and writes the screen through the driver
    Printer, // a page of a print job (gdi/printer_dc.h); holds no pixels to draw into
};

// What SaveDC keeps and RestoreDC brings back.
struct DcAttributes {
    HBITMAP bitmap;
    HBRUSH brush;
    HPEN pen;
    HFONT font;
    HPALETTE palette;
    COLORREF text_color = RGB(0, 0, 0);
    COLORREF bk_color = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretch_mode = BLACKONWHITE;
    Point pen_position;
};

struct DcObject {
    DcKind kind = DcKind::Memory;
    std::shared_ptr<PixelBuffer> buffer;  // Buffer DCs only
    Point origin;                         // logical (0,0) in device coordinates
    Rect clip;                            // in device coordinates (Buffer and Screen DCs)
    HWND owner;
    bool with_cursor = false;             // Screen DCs: reads show the mouse cursor
    DcAttributes attributes;
    std::vector<DcAttributes> saved;      // SaveDC levels, oldest first
    std::shared_ptr<PrinterState> printer;  // Printer DCs only
};

using ObjectData =
    std::variant<PenObject, BrushObject, BitmapObject, PaletteObject, FontObject, DcObject>;

struct GdiObject {
    ObjectData data;
    bool stock = false;  // never deleted, not counted as live
};

}  // namespace win16::gdi
