// The DIB writer's round trip: any small picture, any of the six formats -> MakeDibFormat ->
// read back. The DIB must follow the writer's rules and read the same through kapt's reader and
// the layer's; its pixels are the picture's exactly when the picture has no more colours than
// the depth holds, else each one is the table entry nearest to the picture's pixel.
//
// Input: format, width, height, then either a small palette and one index byte per pixel (few
// colours, the common case for screens), or three bytes per pixel (any colours). Missing bytes
// are zeros.
#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "bmp_read.h"
#include "fuzz_check.h"
#include "imaging.h"
#include "internal/gdi_internal.h"
#include "scoped_system.h"
#include "win16.h"

namespace {

constexpr int kMaxSide = 64;

struct Format {
    WORD bits;
    DWORD compression;
};
constexpr Format kFormats[] = {{1, BI_RGB}, {4, BI_RGB}, {4, BI_RLE4}, {8, BI_RGB}, {8, BI_RLE8}, {24, BI_RGB}};

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

Picture picture_from(Input& in) {
    Picture p;
    p.width = in.next() % kMaxSide + 1;
    p.height = in.next() % kMaxSide + 1;
    const size_t count = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    const int palette_size = in.next();  // 0: three bytes per pixel
    std::vector<uint32_t> palette;
    for (int i = 0; i < palette_size; ++i) {
        uint32_t r = in.next(), g = in.next(), b = in.next();
        palette.push_back((r << 16) | (g << 8) | b);
    }
    p.pixels.resize(count);
    for (uint32_t& px : p.pixels) {
        if (!palette.empty()) {
            px = palette[in.next() % palette.size()];
        } else {
            uint32_t r = in.next(), g = in.next(), b = in.next();
            px = (r << 16) | (g << 8) | b;
        }
    }
    return p;
}

uint32_t distance(uint32_t a, uint32_t b) {
    auto d = [&](int shift) {
        int v = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        return static_cast<uint32_t>(v * v);
    };
    return d(16) + d(8) + d(0);
}

std::vector<uint8_t> dib_bytes(HGLOBAL dib) {
    std::vector<uint8_t> out;
    if (const auto* data = static_cast<const uint8_t*>(GlobalLock(dib))) {
        out.assign(data, data + GlobalSize(dib));
        GlobalUnlock(dib);
    }
    return out;
}

void check_round_trip(const Picture& picture, Format format, const std::vector<uint8_t>& bytes) {
    const std::string what = std::to_string(format.bits) + " bits, compression " +
                             std::to_string(format.compression) + ", " + std::to_string(picture.width) + "x" +
                             std::to_string(picture.height);
    kapt::DecodedDib dib;
    std::string error;
    FUZZ_CHECK(kapt::read_packed_dib(bytes, dib, error), what + ": " + error);
    FUZZ_CHECK(dib.layout.bits == format.bits && dib.layout.compression == format.compression, what);
    FUZZ_CHECK(dib.layout.width == picture.width && dib.layout.height == picture.height, what);
    FUZZ_CHECK(dib.layout.total_size() == bytes.size(), what + ": the block holds exactly the DIB");
    FUZZ_CHECK(dib.facts.follows_writer_rules(), what + ": a form other decoders disagree on");

    // The layer's decoder is the second opinion.
    win16::PixelBuffer layer;
    FUZZ_CHECK(win16::gdi::decode_dib(bytes.data(), bytes.size(), layer, error), what + ": " + error);
    for (size_t i = 0; i < dib.pixels.size(); ++i)
        FUZZ_CHECK((layer.pixels[i] & 0xFFFFFF) == dib.pixels[i], what + ": the readers differ at " + std::to_string(i));

    const std::set<uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    const bool fits = format.bits == 24 || colours.size() <= (size_t{1} << format.bits);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        if (fits) {
            FUZZ_CHECK(dib.pixels[i] == picture.pixels[i], what + ": lossless, yet pixel " + std::to_string(i) + " changed");
            continue;
        }
        uint32_t nearest = UINT32_MAX;
        for (uint32_t c : dib.colours) nearest = std::min(nearest, distance(picture.pixels[i], c));
        FUZZ_CHECK(distance(picture.pixels[i], dib.pixels[i]) == nearest,
                   what + ": pixel " + std::to_string(i) + " is not on its nearest table colour");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static win16::testing::ScopedSystem desktop(64, 64);  // booted once for every case
    Input in(data, size);
    const Format format = kFormats[in.next() % std::size(kFormats)];
    const Picture picture = picture_from(in);

    HBITMAP bitmap = CreateBitmap(picture.width, picture.height, 1, 32, picture.pixels.data());
    FUZZ_CHECK(bitmap, "CreateBitmap");
    HGLOBAL dib = MakeDibFormat(bitmap, format.bits, format.compression, HPALETTE());
    DeleteObject(bitmap);
    FUZZ_CHECK(dib, "MakeDibFormat refused a valid picture and format");
    const std::vector<uint8_t> bytes = dib_bytes(dib);
    FreeDib(dib);
    check_round_trip(picture, format, bytes);
    return 0;
}
