// Moving pixels from a source onto a DC through a raster operation, one to one or stretched to
// the nearest pixel, mirrored when asked. BitBlt, StretchBlt and StretchDIBits all end here;
// PatBlt, FillRect and InvertRect use fill_device_rect.
#pragma once

#include <functional>

#include "gdi/colour.h"
#include "gdi/device.h"

namespace win16::gdi {

// How source pixels change on their way to the destination, by the platform's rules (a DIB's
// colours on a monochrome bitmap become the nearer of black and white).
struct SourceConversion {
    enum class Kind { None, MonoToColour, ColourToMono, NearestMono } kind = Kind::None;
    uint32_t zero_bits = 0, one_bits = 0;  // mono to colour: black bits, white bits
    uint32_t background = 0;               // colour to mono: this colour becomes white

    uint32_t operator()(uint32_t pixel) const {
        switch (kind) {
        case Kind::MonoToColour: return pixel ? one_bits : zero_bits;
        case Kind::ColourToMono: return pixel == background ? 0xFFFFFFu : 0u;
        case Kind::NearestMono: return nearest_mono(pixel);
        case Kind::None: break;
        }
        return pixel;
    }
};

// Monochrome to colour gives the destination's text colour for 0 bits and its background
// colour for 1 bits; colour to monochrome gives white where the source has its own DC's
// background colour and black elsewhere.
SourceConversion conversion_between(const DcObject& source, const DcObject& destination);

struct SourceImage {
    Rect bounds;                          // where it may be read, in its own coordinates
    std::function<ReadView(Rect)> read;   // the pixels of a part of bounds
    SourceConversion convert;
    // Set when the source is the screen: a plain copy onto a bitmap then reads straight into it.
    DcObject* screen = nullptr;
};

// Draws the source rectangle `from` onto the destination rectangle `to` (device coordinates,
// both normalised). Destination pixels whose source pixel lies outside the source's bounds are
// left alone. False when the screen could not be read or written.
bool transfer(DcObject& destination, Rect to, const SourceImage& source, Rect from, bool mirror_x,
              bool mirror_y, uint8_t code, uint32_t pattern);

// A pattern-and-destination operation over a device rectangle; false as draw_pixels.
bool fill_device_rect(DcObject& dc, Rect area, uint8_t code, uint32_t pattern);

// The pattern colour of the DC's brush on its device; false for the null brush.
bool brush_pattern(const DcObject& dc, WORD brush, uint32_t& pattern);

// A DC as a blit source.
SourceImage dc_source(DcObject& source, const DcObject& destination);

}  // namespace win16::gdi
