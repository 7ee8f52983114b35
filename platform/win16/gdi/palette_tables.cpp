#include "gdi/palette_tables.h"

#include "gdi/colour.h"

namespace win16::gdi {

namespace {
// The twenty static colours: ten at the bottom of the system palette, ten at the top.
constexpr uint32_t kStatic[20] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
    0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The sixteen colours of a 4-bit display, in the order of its colour table.
constexpr uint32_t kSixteen[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}  // namespace

std::vector<PALETTEENTRY> default_palette_entries() {
    std::vector<PALETTEENTRY> entries;
    for (uint32_t c : kStatic)
        entries.push_back(PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8),
                                       static_cast<BYTE>(c), 0});
    return entries;
}

std::vector<uint32_t> default_dib_colours(int bits) {
    if (bits == 1) return {kBlack, kWhite};
    if (bits == 4) return {std::begin(kSixteen), std::end(kSixteen)};
    // 8 bits: the ten low static colours, a 6x6x6 colour cube, a 20-step grey ramp, and the
    // ten high static colours.
    std::vector<uint32_t> table(std::begin(kStatic), std::begin(kStatic) + 10);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) table.push_back(pixel_rgb(r * 51, g * 51, b * 51));
    for (int i = 1; i <= 20; ++i) {
        int level = i * 255 / 21;
        table.push_back(pixel_rgb(level, level, level));
    }
    table.insert(table.end(), std::begin(kStatic) + 10, std::end(kStatic));
    return table;
}

}  // namespace win16::gdi
