// Screenshots of the tests: the layer's own PNG encoder, written to a file.
#include <cstdio>
#include <vector>

#include "internal/gdi_internal.h"
#include "testing/program_harness.h"

namespace win16::testing {

bool write_png(const std::string& path, const uint32_t* pixels, int width, int height) {
    const std::vector<uint8_t> png = gdi::encode_png(driver::PixelView{pixels, width, height, width});
    if (png.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace win16::testing
