// Reading a bitmap's pixels through the public GetDIBits.
#include "dib_picture.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "dib_layout.h"
#include "huge_pages.h"
#include "quantize.h"


namespace kapt {

// Reads a bitmap's pixels through GetDIBits, either whole as true colour or in bands that are
// indexed as they arrive. Both readers first pass the handle through readable_bitmap, whose bounds
// keep the later size arithmetic in range, then describe the rows with dib_request and fetch them
// through a BitmapReader, which owns the DC for as long as it lives. A short read at any point
// yields nothing rather than a partial picture.
std::optional<BITMAP> readable_bitmap(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || GetObject(bitmap, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0 ||
        static_cast<uint64_t>(bm.bmWidth) * static_cast<uint64_t>(bm.bmHeight) > kMaxPixels)
        return std::nullopt;
    return bm;
}

BITMAPINFO dib_request(int width, int height, int bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

BitmapReader::BitmapReader(HBITMAP bitmap, HPALETTE palette) : bitmap_(bitmap), dc_(CreateCompatibleDC(HDC())) {
    if (dc_ && palette) old_palette_ = SelectPalette(dc_, palette, FALSE);
}

BitmapReader::~BitmapReader() {
    if (!dc_) return;
    // The earlier palette goes back before the DC is deleted, so the caller's palette is no longer
    // selected anywhere by this reader.
    if (old_palette_) SelectPalette(dc_, old_palette_, FALSE);
    DeleteDC(dc_);
}

int BitmapReader::read(int first, int rows, void* bits, BITMAPINFO& info) const {
    if (!dc_) return 0;
    return GetDIBits(dc_, bitmap_, static_cast<UINT>(first), static_cast<UINT>(rows), bits, &info, DIB_RGB_COLORS);
}

std::optional<TruePicture> read_bitmap(HBITMAP bitmap, HPALETTE palette) {
    const std::optional<BITMAP> bm = readable_bitmap(bitmap);
    if (!bm) return std::nullopt;
    TruePicture picture;
    picture.width = bm->bmWidth;
    picture.height = bm->bmHeight;
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    picture.pixels.reserve(count);
    // The order matters: reserve gives the address without touching the memory, and resize then
    // writes zeros through it without reallocating. A hint after resize would come too late for
    // the first page faults.
    prefer_huge_pages(picture.pixels.data(), count * sizeof(uint32_t));
    picture.pixels.resize(count);
    BITMAPINFO info = dib_request(picture.width, -picture.height, 32);  // top row first, as the picture keeps them
    if (BitmapReader(bitmap, palette).read(0, picture.height, picture.pixels.data(), info) != picture.height)
        return std::nullopt;
    return picture;  // 32-bit rows come back as blue, green, red and a zero byte: 0x00RRGGBB
}

void IndexedPicture::settle_numbering() {
    // An empty table means the indices are already final, which also makes a second call harmless.
    if (numbering.empty()) return;
    // Two pixels at a time through a table of every pair of numbers: millions of pixels.
    std::vector<uint16_t> pairs(size_t{1} << 16);
    for (size_t a = 0; a < 256; ++a) {
        for (size_t b = 0; b < 256; ++b) {
            const uint8_t from[2] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)}, to[2] = {numbering[a], numbering[b]};
            uint16_t key, value;
            // Key and value are both copied bytewise, so the table suits either byte order: the
            // pair 3, 7 becomes numbering[3], numbering[7] in the same places.
            std::memcpy(&key, from, 2);
            std::memcpy(&value, to, 2);
            pairs[key] = value;
        }
    }
    uint8_t* i = indices.data();
    uint8_t* const end = i + indices.size();
    for (; end - i >= 2; i += 2) {
        uint16_t key;
        std::memcpy(&key, i, 2);
        std::memcpy(i, &pairs[key], 2);
    }
    // An odd number of pixels leaves one over.
    if (i != end) *i = numbering[*i];
    // Without this, written_indices would translate the settled indices a second time.
    numbering.clear();
}

std::optional<IndexedPicture> read_bitmap_exactly(HBITMAP bitmap, HPALETTE palette, int bits) {
    const std::optional<BITMAP> bm = readable_bitmap(bitmap);
    if (!bm) return std::nullopt;
    BITMAPINFO info = dib_request(bm->bmWidth, -bm->bmHeight, 32);  // top row first
    // Bands of about a quarter of a megabyte: they stay in the cache between reading and indexing.
    const auto width = static_cast<size_t>(bm->bmWidth);
    // A width of 1920 gives 34 rows a band; a width above 65536 would give 0, and the loop would
    // never advance, so one row is the least.
    const int band_rows = static_cast<int>(std::max<size_t>(1, (size_t{1} << 16) / width));
    std::vector<uint32_t> band(width * static_cast<size_t>(band_rows));
    ExactIndexer indexer(bm->bmWidth, bm->bmHeight, bits);
    const BitmapReader reader(bitmap, palette);
    for (int first = 0; first < bm->bmHeight; first += band_rows) {
        const int rows = std::min(band_rows, bm->bmHeight - first);
        // A band is indexed only once fully read, and the span stops at rows because a shorter
        // last band leaves older pixels behind it in the buffer.
        if (reader.read(first, rows, band.data(), info) != rows ||
            !indexer.add(std::span<const uint32_t>(band.data(), width * static_cast<size_t>(rows))))
            return std::nullopt;
    }
    return std::move(indexer).finish_numbered();
}

}  // namespace kapt
