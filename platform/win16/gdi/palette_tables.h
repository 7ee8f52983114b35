// The platform's fixed colour tables: the default palette (the twenty static colours) and the
// colour tables of 1, 4 and 8 bit DIBs read while the default palette is selected.
#pragma once

#include <cstdint>
#include <vector>

#include "win16.h"

namespace win16::gdi {

std::vector<PALETTEENTRY> default_palette_entries();
// 2, 16 or 256 colours (0x00RRGGBB) for bits 1, 4 and 8.
std::vector<uint32_t> default_dib_colours(int bits);

}  // namespace win16::gdi
