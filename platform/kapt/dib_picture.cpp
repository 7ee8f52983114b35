// Reading a bitmap's pixels through the public GetDIBits.
#include "dib_picture.h"

#include "huge_pages.h"


namespace kapt {

std::optional<TruePicture> read_bitmap(HBITMAP bitmap, HPALETTE palette) {
    if (!bitmap) return std::nullopt;
    BITMAP bm{};
    if (GetObject(bitmap, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return std::nullopt;
    TruePicture picture;
    picture.width = bm.bmWidth;
    picture.height = bm.bmHeight;
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    picture.pixels.reserve(count);
    prefer_huge_pages(picture.pixels.data(), count * sizeof(uint32_t));
    picture.pixels.resize(count);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first, as the picture keeps them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    HDC dc = CreateCompatibleDC(HDC());
    if (!dc) return std::nullopt;
    HPALETTE old_palette = palette ? SelectPalette(dc, palette, FALSE) : HPALETTE();
    int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(picture.height), picture.pixels.data(), &info,
                         DIB_RGB_COLORS);
    if (old_palette) SelectPalette(dc, old_palette, FALSE);
    DeleteDC(dc);
    if (rows != picture.height) return std::nullopt;
    return picture;  // 32-bit rows come back as blue, green, red and a zero byte: 0x00RRGGBB
}

}  // namespace kapt
