// Finding the program's compiled resources, and reading the icon and cursor files they embed.
// Resource bytes are treated as untrusted: every parser checks sizes and bounds and returns
// nothing for a damaged or hostile file.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "internal/resource_table.h"
#include "win16.h"

namespace win16::res {

// A resource of a type by name, as FindResource takes it: either text, matched without regard
// to case ("#123" meaning number 123), or a number made with MAKEINTRESOURCE (a pointer value
// below 0x10000). Null when there is none.
const Resource* find_resource(const Module& module, Type type, LPCSTR name);

// The same for any type, the type given as a number (MAKEINTRESOURCE) or by name, which
// finds the program's own named types as well.
const Resource* find_resource(const Module& module, LPCSTR type, LPCSTR name);

// The text of string id of the string table, or null when the script defines no such string.
const char* find_string(const Module& module, uint16_t id);

// One image of an icon or cursor file.
struct IconImage {
    int width = 0;
    int height = 0;
    int bit_count = 0;
    // A packed DIB of the colour (XOR) image alone: a 40-byte BITMAPINFOHEADER whose height is
    // the image's height, the colour table, then the pixel rows as the file stores them. It
    // can be handed to the DIB decoder as it is.
    std::vector<uint8_t> dib;
    // The AND mask, width * height entries, top row first: true where the mask bit is 1, that
    // is where the screen shows through (or is inverted, when the colour pixel is not black).
    std::vector<bool> and_mask;

    bool transparent_at(int x, int y) const { return and_mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

struct CursorFile {
    IconImage image;
    int hotspot_x = 0;  // from the image's left edge
    int hotspot_y = 0;  // from the image's top edge
};

// Picks the image of an icon file that best fits want_w x want_h: the exact size if there is one
// (of those the one with most colours), else the nearest size. Nothing when the file is damaged.
std::optional<IconImage> parse_icon(Blob file, int want_w, int want_h);

// The cursor image of a cursor file: its 32 x 32 image if it has one, else its first image.
// Nothing when the file is damaged or its hot spot lies outside the image.
std::optional<CursorFile> parse_cursor(Blob file);

}  // namespace win16::res
