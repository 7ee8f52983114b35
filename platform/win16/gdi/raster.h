// The raster-operation engine: one general path for all 256 ternary operations on pattern,
// source and destination, and fast paths for the common ones that can be switched off to check
// them against it. Works on rows of 0x00RRGGBB pixels; it knows nothing of DCs.
#pragma once

#include <cstdint>

namespace win16::gdi::raster {

// The ternary code is bits 16-23 of a raster-operation DWORD.
inline constexpr uint8_t rop3_code(uint32_t rop) { return static_cast<uint8_t>(rop >> 16); }

// Whether the result depends on the source / the pattern / the destination.
inline constexpr bool uses_source(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
inline constexpr bool uses_pattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }
inline constexpr bool uses_destination(uint8_t code) { return ((code >> 1) & 0x55) != (code & 0x55); }

// The ternary code that does what a binary (SetROP2) mode does with the pen as the pattern.
uint8_t rop3_from_rop2(int rop2);

// One pixel through the general formula: the OR of the code's minterms.
uint32_t apply(uint8_t code, uint32_t pattern, uint32_t source, uint32_t destination);

// Combines count pixels of dst with src (may be null when the code does not use it) and a solid
// pattern. generic forces the general path.
void combine_row(uint8_t code, uint32_t* dst, const uint32_t* src, uint32_t pattern, int count,
                 bool generic);

}  // namespace win16::gdi::raster
