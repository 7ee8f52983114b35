// The parsing behind LoadIcon and LoadCursor on any bytes: the icon and cursor file readers
// (directory, chosen image, AND mask, hot spot) and the DIB decoder they hand the colour bits to
// (LoadBitmap's bytes go straight to that decoder: fuzz_bmp_reader covers it). What they accept must be consistent: an image of the size its header
// gives, a mask for every pixel, a hot spot inside the image, and colour bits that decode to a
// picture of exactly that size (as LoadIcon / LoadCursor then require).
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "internal/gdi_internal.h"
#include "kernel/resource_lookup.h"

namespace {

void check_image(const win16::res::IconImage& image, const char* what) {
    FUZZ_CHECK(image.width >= 1 && image.width <= 256 && image.height >= 1 && image.height <= 256, what);
    FUZZ_CHECK(image.and_mask.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height), what);
    win16::PixelBuffer pixels;
    std::string error;
    // The colour bits were checked to be all there: the decoder must take them.
    FUZZ_CHECK(win16::gdi::decode_dib(image.dib.data(), image.dib.size(), pixels, error),
               std::string(what) + ": its colour image does not decode: " + error);
    FUZZ_CHECK(pixels.width == image.width && pixels.height == image.height, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const win16::res::Blob blob{data, size};
    // LoadIcon asks for the 32 x 32 image; other sizes choose other images of the directory.
    for (int side : {32, 16, 256}) {
        if (const auto icon = win16::res::parse_icon(blob, side, side)) check_image(*icon, "icon");
    }
    if (const auto cursor = win16::res::parse_cursor(blob)) {
        check_image(cursor->image, "cursor");
        FUZZ_CHECK(cursor->hotspot_x >= 0 && cursor->hotspot_x < cursor->image.width);
        FUZZ_CHECK(cursor->hotspot_y >= 0 && cursor->hotspot_y < cursor->image.height);
    }
    return 0;
}
