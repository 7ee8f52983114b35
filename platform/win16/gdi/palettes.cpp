// Logical palettes on a true-colour display: every colour shows exactly, so realising maps all
// entries and there is never anything to remap.
#include <algorithm>

#include "gdi/colour.h"
#include "gdi/gdi_state.h"
#include "gdi/palette_tables.h"

using namespace win16::gdi;

namespace {
constexpr WORD kPaletteVersion = 0x300;
}

HPALETTE CreatePalette(const LOGPALETTE FAR* logical) {
    if (!logical || logical->palVersion != kPaletteVersion || logical->palNumEntries == 0)
        return HPALETTE();
    const PALETTEENTRY* first = logical->palPalEntry;
    // palPalEntry starts a run that the caller must have filled with palNumEntries entries. They
    // are copied, so the caller's memory need not outlive the call.
    PaletteObject palette{std::vector<PALETTEENTRY>(first, first + logical->palNumEntries)};
    return HPALETTE(state().add(std::move(palette)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL) {
    DcObject* dc = find_dc(hdc);
    // Both handles are checked before the slot changes, so a failed call keeps the old palette
    // selected. The unnamed flag has no effect.
    if (!dc || !find<PaletteObject>(hpal.value)) return HPALETTE();
    HPALETTE previous = dc->attributes.palette;
    dc->attributes.palette = hpal;
    return previous;
}

UINT RealizePalette(HDC hdc) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return 0;
    auto* palette = find<PaletteObject>(dc->attributes.palette.value);
    return palette ? static_cast<UINT>(palette->entries.size()) : 0;
}

int UpdateColors(HDC hdc) { return find_dc(hdc) ? TRUE : FALSE; }

UINT GetPaletteEntries(HPALETTE hpal, UINT start, UINT count, PALETTEENTRY FAR* entries) {
    auto* palette = find<PaletteObject>(hpal.value);
    if (!palette) return 0;
    size_t size = palette->entries.size();
    // A null buffer asks for the total, whatever start and count say.
    if (!entries) return static_cast<UINT>(size);
    if (start >= size) return 0;
    // start is below size here, so the subtraction cannot wrap. With 256 entries, start 250 and
    // count 10 copy 6.
    size_t n = std::min<size_t>(count, size - start);
    std::copy_n(palette->entries.begin() + start, n, entries);
    return static_cast<UINT>(n);
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY FAR* entries) {
    // The DC only has to exist: the palette selected into it plays no part in the answer.
    if (!find_dc(hdc) || win16::sys().driver->screen_depth() != 8) return 0;
    // An 8-bit display: the system palette is the default one of 256 colours.
    std::vector<uint32_t> colours = default_dib_colours(8);
    if (!entries) return static_cast<UINT>(colours.size());
    if (start >= colours.size()) return 0;
    size_t n = std::min<size_t>(count, colours.size() - start);
    for (size_t i = 0; i < n; ++i) {
        // Each colour is packed as 0x00RRGGBB: 0xFFFBF0 splits into red 0xFF, green 0xFB and blue
        // 0xF0.
        uint32_t c = colours[start + i];
        entries[i] = PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8),
                                  static_cast<BYTE>(c), 0};
    }
    return static_cast<UINT>(n);
}

UINT GetNearestPaletteIndex(HPALETTE hpal, COLORREF colour) {
    auto* palette = find<PaletteObject>(hpal.value);
    if (!palette || palette->entries.empty()) return 0xFFFF;
    // The top byte of a COLORREF can carry a palette flag, so it is cleared before colours are
    // compared.
    uint32_t wanted = pixel_from_colorref(colour & 0xFFFFFF);
    UINT best = 0;
    int best_distance = -1;
    for (size_t i = 0; i < palette->entries.size(); ++i) {
        const PALETTEENTRY& e = palette->entries[i];
        int d = colour_distance(wanted, pixel_rgb(e.peRed, e.peGreen, e.peBlue));
        // A negative best_distance means no candidate yet, so the first entry is taken at once.
        // The strict comparison keeps the lowest index among equally near entries.
        if (best_distance < 0 || d < best_distance) {
            best_distance = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}
