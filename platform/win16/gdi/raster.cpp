/*
 * Combines rows of 32-bit pixels under raster operation codes, each an 8-bit truth table over
 * pattern, source and destination. Row work enters through combine_row, which tries a dedicated
 * loop for the common codes and otherwise breaks the code into minterms evaluated on whole pixels;
 * its generic flag forces the second route. The same evaluation serves single pixels, and binary
 * pen modes are first widened into codes of this form.
 */
#include "gdi/raster.h"

#include <algorithm>
#include <cstring>

#include "gdi/colour.h"

namespace win16::gdi::raster {

namespace {
// A code is its own expression worked on pattern 0xF0, source 0xCC and destination 0xAA: source
// AND destination is 0xCC & 0xAA = 0x88.
constexpr uint8_t kSrcCopy = 0xCC, kSrcPaint = 0xEE, kSrcAnd = 0x88, kSrcInvert = 0x66;
constexpr uint8_t kPatCopy = 0xF0, kPatInvert = 0x5A, kDstInvert = 0x55;
constexpr uint8_t kBlackness = 0x00, kWhiteness = 0xFF, kDestination = 0xAA;

// The minterms of a code: for each set bit i, pattern, source and destination are taken as is
// or inverted by bits 2, 1 and 0 of i.
struct Minterms {
    uint8_t count = 0;
    uint8_t index[8];
};

Minterms minterms_of(uint8_t code) {
    Minterms m;
    // Code 0x88 has bits 3 and 7 set, giving ~p & s & d and p & s & d, which together make s & d.
    for (uint8_t i = 0; i < 8; ++i)
        if (code & (1u << i)) m.index[m.count++] = i;
    return m;
}

inline uint32_t evaluate(const Minterms& m, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t result = 0;
    for (uint8_t k = 0; k < m.count; ++k) {
        uint8_t i = m.index[k];
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    // The inversions set bits outside the colour, so the mask takes them off again.
    return result & kRgbMask;
}

void general_row(uint8_t code, uint32_t* dst, const uint32_t* src, uint32_t pattern, int count) {
    Minterms m = minterms_of(code);
    // A null source reads as 0, which cannot affect the result because combine_row lets it through
    // just for codes that ignore the source.
    for (int x = 0; x < count; ++x) dst[x] = evaluate(m, pattern, src ? src[x] : 0, dst[x]);
}

// True when a fast path did the row.
bool fast_row(uint8_t code, uint32_t* dst, const uint32_t* src, uint32_t pattern, int count) {
    switch (code) {
    // memmove allows the two rows to overlap, as when a picture is shifted sideways within itself.
    // Source pixels go in unmasked here and in the next cases, so they must already hold nothing
    // outside kRgbMask.
    case kSrcCopy: std::memmove(dst, src, sizeof(uint32_t) * static_cast<size_t>(count)); return true;
    case kSrcInvert: for (int x = 0; x < count; ++x) dst[x] ^= src[x]; return true;
    case kSrcAnd: for (int x = 0; x < count; ++x) dst[x] &= src[x]; return true;
    case kSrcPaint: for (int x = 0; x < count; ++x) dst[x] |= src[x]; return true;
    case kPatCopy: std::fill(dst, dst + count, pattern & kRgbMask); return true;
    case kPatInvert: for (int x = 0; x < count; ++x) dst[x] ^= pattern & kRgbMask; return true;
    case kDstInvert: for (int x = 0; x < count; ++x) dst[x] = ~dst[x] & kRgbMask; return true;
    case kBlackness: std::fill(dst, dst + count, kBlack); return true;
    case kWhiteness: std::fill(dst, dst + count, kWhite); return true;
    case kDestination: return true;
    default: return false;
    }
}
}  // namespace

uint8_t rop3_from_rop2(int rop2) {
    // A binary mode's truth table is rop2 - 1 over (pen, destination), pen in bit 1.
    unsigned table = static_cast<unsigned>(std::clamp(rop2, 1, 16) - 1);
    uint8_t code = 0;
    for (unsigned i = 0; i < 8; ++i) {
        unsigned p = (i >> 2) & 1, d = i & 1;
        // Bit 1 of i, the source, is not looked at, so the code works without a source row. Mode
        // 13 gives table 12, binary 1100, which sets bits 4 to 7: 0xF0, the plain pattern copy.
        if ((table >> (p * 2 + d)) & 1) code |= static_cast<uint8_t>(1u << i);
    }
    return code;
}

uint32_t apply(uint8_t code, uint32_t pattern, uint32_t source, uint32_t destination) {
    return evaluate(minterms_of(code), pattern, source, destination);
}

void combine_row(uint8_t code, uint32_t* dst, const uint32_t* src, uint32_t pattern, int count,
                 bool generic) {
    if (count <= 0) return;
    if (!src && uses_source(code)) return;  // the caller checks; never read through null
    if (!generic && fast_row(code, dst, src, pattern, count)) return;
    general_row(code, dst, src, pattern, count);
}

}  // namespace win16::gdi::raster
