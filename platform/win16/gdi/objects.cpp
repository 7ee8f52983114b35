// Selecting, deleting and describing GDI objects; brushes, pens and fonts.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_state.h"
#include "internal/gdi_internal.h"

namespace win16::gdi {

namespace {
// All kinds of object share one handle table, so a bare value names at most one object and can be
// compared with every slot without asking its kind.
bool refers_to(const DcAttributes& a, WORD handle) {
    return a.bitmap.value == handle || a.brush.value == handle || a.pen.value == handle ||
           a.font.value == handle || a.palette.value == handle;
}

// Whether a DC has the object selected, now or in a level SaveDC kept.
bool selected_anywhere(WORD handle) {
    // The whole table is walked, since an object keeps no count of the DCs using it. Saved levels
    // matter because a restore would otherwise bring back a handle whose object is gone.
    for (const auto& [value, object] : state().objects) {
        const auto* dc = std::get_if<DcObject>(&object->data);
        if (!dc) continue;
        if (refers_to(dc->attributes, handle)) return true;
        for (const DcAttributes& level : dc->saved)
            if (refers_to(level, handle)) return true;
    }
    return false;
}

// SelectObject passes its own DC as except, so a bitmap can be selected again where it already is.
bool bitmap_in_other_dc(WORD bitmap, const DcObject* except) {
    for (const auto& [value, object] : state().objects) {
        const auto* dc = std::get_if<DcObject>(&object->data);
        if (dc && dc != except && dc->attributes.bitmap.value == bitmap) return true;
    }
    return false;
}

template <class Handle>
HGDIOBJ swap_in(Handle& slot, WORD handle) {
    HGDIOBJ previous = slot;
    slot = Handle(handle);
    return previous;
}

int copy_out(const void* data, size_t size, int buffer_size, void* buffer) {
    if (!buffer) return static_cast<int>(size);
    // This test comes before the cast below, where a negative size would turn into a huge unsigned
    // one. A short buffer gets a cut-off copy: the 2-byte palette count with room for 1 byte
    // copies 1 and returns 1.
    if (buffer_size <= 0) return 0;
    size_t n = std::min(size, static_cast<size_t>(buffer_size));
    std::memcpy(buffer, data, n);
    return static_cast<int>(n);
}
}  // namespace

HFONT create_font(std::string_view face, int pixel_height, bool bold) {
    return HFONT(state().add(FontObject{state().fonts.font(face, pixel_height, bold)}));
}

}  // namespace win16::gdi

using namespace win16::gdi;

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DcObject* dc = find_dc(hdc);
    GdiObject* target = state().objects.get(object.value);
    if (!dc || !target) return HGDIOBJ();
    DcAttributes& a = dc->attributes;
    WORD handle = object.value;
    if (std::holds_alternative<BitmapObject>(target->data)) {
        if (dc->kind != DcKind::Memory) return HGDIOBJ();
        // A bitmap may be current in one memory DC at a time, while a stock bitmap may be shared.
        // The swap comes after both checks, so a refusal leaves the DC as it was.
        if (!target->stock && bitmap_in_other_dc(handle, dc)) return HGDIOBJ();
        return swap_in(a.bitmap, handle);
    }
    if (std::holds_alternative<BrushObject>(target->data)) return swap_in(a.brush, handle);
    if (std::holds_alternative<PenObject>(target->data)) return swap_in(a.pen, handle);
    if (std::holds_alternative<FontObject>(target->data)) return swap_in(a.font, handle);
    return HGDIOBJ();  // palettes go through SelectPalette; DCs cannot be selected
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* target = state().objects.get(object.value);
    if (!target || std::holds_alternative<DcObject>(target->data)) return FALSE;
    // This return comes before the search of the DCs, so a selected stock object also gives TRUE;
    // it stays in the table either way.
    if (target->stock) return TRUE;  // harmless, as on the platform
    if (selected_anywhere(object.value)) return FALSE;
    state().objects.take(object.value);
    return TRUE;
}

int GetObject(HGDIOBJ object, int bufferSize, void FAR* buffer) {
    GdiObject* target = state().objects.get(object.value);
    if (!target) return 0;
    if (auto* bitmap = std::get_if<BitmapObject>(&target->data)) {
        const win16::PixelBuffer& p = *bitmap->pixels;
        BITMAP info{};
        info.bmType = 0;
        info.bmWidth = static_cast<int16_t>(p.width);
        info.bmHeight = static_cast<int16_t>(p.height);
        // Monochrome rows are padded to whole 16-bit words: 17 pixels give (17 + 15) / 16 * 2 = 4
        // bytes. Colour rows take 4 bytes a pixel, so 10 pixels give 40.
        info.bmWidthBytes = static_cast<int16_t>(p.monochrome ? (p.width + 15) / 16 * 2 : p.width * 4);
        info.bmPlanes = 1;
        info.bmBitsPixel = p.monochrome ? 1 : 32;
        info.bmBits = nullptr;
        return copy_out(&info, sizeof info, bufferSize, buffer);
    }
    if (auto* palette = std::get_if<PaletteObject>(&target->data)) {
        // A palette is described by its entry count alone; GetPaletteEntries reads the colours.
        WORD count = static_cast<WORD>(palette->entries.size());
        return copy_out(&count, sizeof count, bufferSize, buffer);
    }
    if (auto* brush = std::get_if<BrushObject>(&target->data)) {
        LOGBRUSH info{brush->style, brush->color, 0};
        return copy_out(&info, sizeof info, bufferSize, buffer);
    }
    return 0;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    return HBRUSH(state().add(BrushObject{BS_SOLID, colour}));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH FAR* brush) {
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return HBRUSH();
    return HBRUSH(state().add(BrushObject{brush->lbStyle, brush->lbColor}));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style == PS_NULL) return HPEN(state().add(PenObject{PS_NULL, 0, 0}));
    // Styles other than PS_NULL become solid pens, and a width of 0 or less is raised to 1.
    return HPEN(state().add(PenObject{PS_SOLID, std::max(width, 1), colour}));
}
