// Where PrintDibJob puts a picture on the printable area, for each print mode:
//   1 best fit: the largest size that fits, the picture's proportions kept, centred;
//   2 stretch: the whole printable area;
//   3 scale: each factor times the picture's size as it looks on the screen, that is its
//     pixels at the screen's 96 dots per inch carried over to the printer's resolution (factor 1
//     prints a 96-pixel picture one inch wide). The factors must be whole numbers from 1 up.
//     A picture that fits is centred; one that does not starts at the top-left corner of the
//     printable area and is cut at its right or bottom edge: only the part that shows is sent.
#pragma once

#include <cstdint>

namespace kapt {

inline constexpr int kScreenDpi = 96;

enum PrintMode : int { kPrintBestFit = 1, kPrintStretch = 2, kPrintScale = 3 };

struct PrintArea {
    int width = 0, height = 0;  // printable area, device pixels
    int dpi_x = 0, dpi_y = 0;
};

// Device pixels for the destination; the source rectangle counts rows from the picture's top.
struct PrintPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    int source_x = 0, source_y = 0, source_width = 0, source_height = 0;
};

enum class LayoutError { None, BadMode, BadScale, NoRoom };

// picture_width/height > 0. The factors are the 16-bit values as the caller typed them (signed).
LayoutError plan_print(int mode, int16_t x_factor, int16_t y_factor, int picture_width, int picture_height,
                       const PrintArea& area, PrintPlacement& out);

}  // namespace kapt
