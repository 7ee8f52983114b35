// The two BMP / packed-DIB readers on arbitrary bytes: kapt's (BMP files and DIBs from outside)
// and the layer's (bitmap, icon and cursor resources, SetDIBits). Both must refuse damaged input
// with a reason; what they accept must be a whole picture; and where the stricter kapt reader
// accepts, the layer's must give the very same pixels.
#include <cstdint>
#include <span>
#include <string>

#include "bmp_read.h"
#include "fuzz_check.h"
#include "gdi/bitmap_limits.h"
#include "gdi/dib_format.h"
#include "internal/gdi_internal.h"
#include "win16.h"

namespace {

// A few bytes of RLE may validly stand for a picture of millions of pixels, which a case should
// not spend its time filling: larger compressed pictures have their headers tried, not their
// pixels. Uncompressed ones are bounded by the input itself.
constexpr int64_t kMaxPixelsTried = int64_t{1} << 20;
constexpr size_t kFileHeaderSize = 14;

bool is_bmp_file(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

bool too_large_to_try(const uint8_t* data, size_t size) {
    const size_t header_at = is_bmp_file(data, size) ? kFileHeaderSize : 0;
    if (size <= header_at) return false;
    auto too_large = [](uint32_t compression, int64_t width, int64_t height) {
        return compression != BI_RGB && width * height > kMaxPixelsTried;
    };
    std::string ignored;
    win16::gdi::DibLayout layer;
    if (win16::gdi::parse_dib_header(data + header_at, size - header_at, layer, ignored) &&
        too_large(layer.compression, layer.width, layer.height))
        return true;
    kapt::DibLayout ours;  // its limits are wider
    return kapt::parse_dib_header(std::span(data + header_at, size - header_at), ours, ignored) &&
           too_large(ours.compression, ours.width, ours.height);
}

void check_kapt_picture(const kapt::DecodedDib& dib) {
    const auto& l = dib.layout;
    FUZZ_CHECK(l.width > 0 && l.height > 0);
    const size_t count = static_cast<size_t>(l.width) * static_cast<size_t>(l.height);
    FUZZ_CHECK(dib.pixels.size() == count);
    if (l.bits <= 8) {
        FUZZ_CHECK(dib.indices.size() == count);
        FUZZ_CHECK(!dib.colours.empty() && dib.colours.size() <= (size_t{1} << l.bits));
        for (size_t i = 0; i < count; ++i) {
            FUZZ_CHECK(dib.indices[i] < dib.colours.size(), "pixel " + std::to_string(i));
            FUZZ_CHECK(dib.pixels[i] == dib.colours[dib.indices[i]], "pixel " + std::to_string(i));
        }
    }
    for (uint32_t p : dib.pixels) FUZZ_CHECK(p <= 0xFFFFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (too_large_to_try(data, size)) return 0;
    const std::span<const uint8_t> bytes(data, size);
    const bool file = is_bmp_file(data, size);

    kapt::DecodedDib ours;
    std::string kapt_error;
    const bool kapt_ok = file ? kapt::read_bmp_file(bytes, ours, kapt_error)
                              : kapt::read_packed_dib(bytes, ours, kapt_error);
    FUZZ_CHECK(kapt_ok || !kapt_error.empty(), "kapt refused without a reason");
    if (kapt_ok) check_kapt_picture(ours);

    win16::PixelBuffer layer;
    std::string layer_error;
    const bool layer_ok = win16::gdi::decode_dib(data, size, layer, layer_error);
    FUZZ_CHECK(layer_ok || !layer_error.empty(), "the layer refused without a reason");
    if (layer_ok) {
        FUZZ_CHECK(layer.width > 0 && layer.height > 0);
        FUZZ_CHECK(layer.pixels.size() == static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height));
    }

    if (!kapt_ok) return 0;
    // kapt's limits are wider than the layer's bitmaps: only there may the layer refuse.
    if (!layer_ok) {
        FUZZ_CHECK(!win16::gdi::acceptable_bitmap_size(ours.layout.width, ours.layout.height),
                   "kapt reads it, the layer refuses: " + layer_error);
        return 0;
    }
    FUZZ_CHECK(layer.width == ours.layout.width && layer.height == ours.layout.height);
    for (size_t i = 0; i < ours.pixels.size(); ++i)
        FUZZ_CHECK((layer.pixels[i] & 0xFFFFFF) == ours.pixels[i], "the readers differ at pixel " + std::to_string(i));
    return 0;
}
