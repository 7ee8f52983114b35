// GetDIBits, SetDIBits and StretchDIBits: between device bitmaps and the caller's DIBs.
#include <cstdlib>
#include <cstring>

#include "gdi/colour.h"
#include "gdi/dib_format.h"
#include "gdi/gdi_state.h"
#include "gdi/palette_tables.h"
#include "gdi/printer_dc.h"
#include "gdi/raster.h"
#include "gdi/transfer.h"
#include "internal/gdi_internal.h"

using namespace win16::gdi;
using win16::PixelBuffer;
using win16::Rect;

namespace {
const uint8_t* bytes_of(const void* p) { return static_cast<const uint8_t*>(p); }

// The caller gives no length, so the header's own biSize stands in for it. The reason for a
// failure is dropped, as the API functions report just 0.
bool caller_layout(const BITMAPINFO* info, DibLayout& layout) {
    std::string error;
    return info && parse_dib_header(bytes_of(info), info->bmiHeader.biSize, layout, error);
}

// The caller's colour table: RGB entries, or with DIB_PAL_COLORS indices into the DC's palette.
std::vector<uint32_t> caller_colours(const DcObject* dc, const BITMAPINFO* info,
                                     const DibLayout& layout, UINT usage) {
    const uint8_t* table = bytes_of(info) + layout.header_size;
    if (usage != DIB_PAL_COLORS) return read_colour_table(layout, table);
    std::vector<uint32_t> colours;
    for (size_t i = 0; i < layout.table_entries; ++i) {
        // Palette indices are 16-bit little-endian words, two bytes apart whatever the entry size
        // of an RGB table: the bytes 05 01 give index 261.
        unsigned index = table[2 * i] | (table[2 * i + 1] << 8);
        colours.push_back(dc ? palette_colour(*dc, index) : kBlack);
    }
    return colours;
}

// Decodes the caller's bits: a whole compressed DIB, or count rows of an uncompressed one.
bool decode_caller_bits(const DibLayout& whole, const std::vector<uint32_t>& colours,
                        const void* bits, int count, PixelBuffer& out) {
    std::string error;
    if (whole.compression != BI_RGB) {
        // The length of compressed bits cannot be worked out from width and height, so without a
        // stated size there is nothing to bound the decoder.
        if (whole.size_image == 0) return false;
        return decode_dib_bits(whole, colours, bytes_of(bits), whole.size_image, out, error);
    }
    // The band is decoded as a picture of its own, count rows high. A bottom-up band is flipped
    // within itself, so row 0 of out is the band's top row.
    DibLayout band = whole;
    band.height = count;
    return decode_dib_bits(band, colours, bytes_of(bits), band.bits_size(), out, error);
}

// The colours GetDIBits writes into a table of 2^bits entries.
std::vector<uint32_t> table_for(const DcObject& dc, const PixelBuffer& bitmap, int bits) {
    WORD palette = dc.attributes.palette.value;
    size_t size = size_t{1} << bits;
    std::vector<uint32_t> table;
    // The default palette and monochrome bitmaps use fixed tables. For a one-bit copy of a
    // monochrome bitmap that is black then white, so bit 0 means black and bit 1 white.
    if (palette == state().stock[DEFAULT_PALETTE].value || bitmap.monochrome) {
        table = bitmap.monochrome && bits == 1 ? std::vector<uint32_t>{kBlack, kWhite}
                                               : default_dib_colours(bits);
    } else if (auto* p = find<PaletteObject>(palette)) {
        for (size_t i = 0; i < p->entries.size() && i < size; ++i)
            table.push_back(pixel_rgb(p->entries[i].peRed, p->entries[i].peGreen, p->entries[i].peBlue));
    }
    // Brings the table to exactly 2^bits entries, whichever branch filled it. A palette of 20
    // colours at 8 bits is followed by 236 black entries, and a palette handle that finds nothing
    // gives black throughout.
    table.resize(size, kBlack);
    return table;
}

void fill_header(BITMAPINFOHEADER& h, const PixelBuffer& bitmap, int bits) {
    h.biWidth = bitmap.width;
    // The sign of the caller's height is kept because it chooses the row order, and GetDIBits
    // reads it again after this call.
    h.biHeight = h.biHeight < 0 ? -bitmap.height : bitmap.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = BI_RGB;
    // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
    // or 16 bytes a row.
    h.biSizeImage = static_cast<DWORD>((static_cast<size_t>(bitmap.width) * bits + 31) / 32 * 4 *
                                       static_cast<size_t>(bitmap.height));
    h.biClrUsed = 0;
    h.biClrImportant = 0;
}

// The table goes right after the header, at the offset biSize names. The caller must have room for
// 2^bits entries, of two bytes each with DIB_PAL_COLORS and four otherwise.
void write_table(BITMAPINFO* info, const std::vector<uint32_t>& table, UINT usage) {
    auto* out = reinterpret_cast<uint8_t*>(info) + info->bmiHeader.biSize;
    for (size_t i = 0; i < table.size(); ++i) {
        if (usage == DIB_PAL_COLORS) {
            // Entry i simply names palette entry i, so the colours in table play no part in this
            // form.
            out[2 * i] = static_cast<uint8_t>(i);
            out[2 * i + 1] = static_cast<uint8_t>(i >> 8);
        } else {
            RGBQUAD q{static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8),
                      static_cast<BYTE>(table[i] >> 16), 0};
            std::memcpy(out + 4 * i, &q, sizeof q);
        }
    }
}

bool supported_depth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}
}  // namespace

int GetDIBits(HDC hdc, HBITMAP hbm, UINT startScan, UINT numScans, void FAR* bits,
              LPBITMAPINFO info, UINT usage) {
    DcObject* dc = find_dc(hdc);
    auto pixels = bitmap_pixels(hbm);
    if (!dc || !pixels || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    const PixelBuffer& bitmap = *pixels;
    BITMAPINFOHEADER& header = info->bmiHeader;
    // A bit count of 0 asks for the bitmap's format: the header is filled in, no colour table is
    // written, and passing a bits buffer as well is an error.
    if (header.biBitCount == 0) {
        if (bits) return 0;
        fill_header(header, bitmap, bitmap.monochrome ? 1 : 32);
        return bitmap.height;
    }
    int depth = header.biBitCount;
    if (!supported_depth(depth) || header.biCompression != BI_RGB) return 0;
    fill_header(header, bitmap, depth);
    std::vector<uint32_t> table;
    if (depth <= 8) {
        table = table_for(*dc, bitmap, depth);
        write_table(info, table, usage);
    }
    // Without a buffer the call still leaves a complete header and colour table behind, and
    // returns the bitmap's height.
    if (!bits) return bitmap.height;
    if (startScan >= static_cast<UINT>(bitmap.height)) return 0;
    int first = startScan;
    int count = std::min<int>(numScans, bitmap.height - first);
    bool top_down = header.biHeight < 0;
    size_t stride = (static_cast<size_t>(bitmap.width) * depth + 31) / 32 * 4;
    // Above 8 bits the table is empty, which does no harm because encode_dib_row() looks up no
    // index at those depths.
    ColourMatcher matcher(table);
    auto* out = static_cast<uint8_t*>(bits);
    for (int k = 0; k < count; ++k) {
        int scan = first + k;
        // Scan 0 of a bottom-up DIB is the bottom row. For a bitmap 10 rows high and startScan 2,
        // the first row written out comes from y = 7.
        int y = top_down ? scan : bitmap.height - 1 - scan;
        encode_dib_row(bitmap.row(y), bitmap.width, depth, matcher, out + stride * static_cast<size_t>(k));
    }
    return count;
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT startScan, UINT numScans, const void FAR* bits,
              const BITMAPINFO FAR* info, UINT usage) {
    DcObject* dc = find_dc(hdc);
    auto pixels = bitmap_pixels(hbm);
    DibLayout layout;
    if (!pixels || !bits || !caller_layout(info, layout)) return 0;
    // The DC is needed just for resolving palette indices; with RGB colours a null or unknown hdc
    // is accepted.
    if (usage == DIB_PAL_COLORS && !dc) return 0;
    int first = 0, count = layout.height;
    // startScan and numScans apply to uncompressed bits. A compressed DIB is decoded whole, so
    // both are ignored for it.
    if (layout.compression == BI_RGB) {
        if (startScan >= static_cast<UINT>(layout.height)) return 0;
        first = startScan;
        count = std::min<int>(numScans, layout.height - first);
    }
    if (count <= 0) return 0;
    PixelBuffer& bitmap = *pixels;
    // Nothing is scaled: surplus DIB columns are dropped, and bitmap columns beyond the DIB keep
    // their pixels.
    int width = std::min(layout.width, bitmap.width);
    if (layout.compression == BI_RGB && !bitmap.monochrome) {
        // Row by row straight into the bitmap: a screen-sized picture needs no second copy.
        const std::vector<uint32_t> colours = caller_colours(dc, info, layout, usage);
        for (int t = 0; t < count; ++t) {
            int scan = first + t;
            int y = layout.top_down ? scan : layout.height - 1 - scan;
            // y is counted in the DIB's height, not the bitmap's. With a bottom-up DIB of 10 rows
            // and a bitmap of 6, scan 0 lands on y = 9 and is skipped, while scan 9 fills y = 0.
            if (y < 0 || y >= bitmap.height) continue;
            decode_dib_row(bytes_of(bits) + layout.stride() * static_cast<size_t>(t), width, layout.bits, colours,
                           bitmap.row(y));
        }
        bitmap.mark_dirty(bitmap.bounds());
        return count;
    }
    // Compressed DIBs and monochrome targets take this path: the band is decoded in full first,
    // then copied with each pixel reduced to black or white where needed.
    PixelBuffer decoded;
    if (!decode_caller_bits(layout, caller_colours(dc, info, layout, usage), bits, count, decoded)) return 0;
    for (int t = 0; t < count; ++t) {
        // Row t of the decoded band, top first, is this scan line of the whole DIB.
        int scan = layout.top_down ? first + t : first + count - 1 - t;
        // For a bottom-up DIB of height 10 with first 2 and count 3, decoded row 0 is scan 4 and
        // goes to y = 5.
        int y = layout.top_down ? scan : layout.height - 1 - scan;
        if (y < 0 || y >= bitmap.height) continue;
        const uint32_t* from = decoded.row(t);
        uint32_t* to = bitmap.row(y);
        for (int x = 0; x < width; ++x) to[x] = bitmap.monochrome ? nearest_mono(from[x]) : from[x];
    }
    bitmap.mark_dirty(bitmap.bounds());
    return count;
}

// Success is reported as the absolute source height and failure as 0. A null brush under an
// operation that needs a pattern counts as success, though nothing is drawn.
int StretchDIBits(HDC hdc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc,
                  int hSrc, const void FAR* bits, const BITMAPINFO FAR* info, UINT usage, DWORD rop) {
    DcObject* dc = find_dc(hdc);
    DibLayout layout;
    if (!dc || !bits || !caller_layout(info, layout)) return 0;
    uint8_t code = raster::rop3_code(rop);
    uint32_t pattern = 0;
    if (raster::uses_pattern(code) && !brush_pattern(*dc, dc->attributes.brush.value, pattern))
        return std::abs(hSrc);
    Rect to = to_device(*dc, normalized(xDst, yDst, xDst + wDst, yDst + hDst));
    // Operations that ignore the source finish here, before the bits are decoded, so faulty bits
    // do not make them fail.
    if (!raster::uses_source(code)) return fill_device_rect(*dc, to, code, pattern) ? std::abs(hSrc) : 0;
    PixelBuffer decoded;
    if (!decode_caller_bits(layout, caller_colours(dc, info, layout, usage), bits, layout.height,
                            decoded))
        return 0;
    // The source rectangle of a bottom-up DIB is measured from its bottom row.
    Rect from = normalized(xSrc, ySrc, xSrc + wSrc, ySrc + hSrc);
    // For a DIB 100 rows high, ySrc 0 and hSrc 20 become top 80 and bottom 100 in the decoded
    // picture, whose row 0 is the top.
    if (!layout.top_down)
        from = Rect{from.left, layout.height - from.bottom, from.right, layout.height - from.top};
    if (dc->kind == DcKind::Printer) {
        if (code != raster::rop3_code(SRCCOPY)) return 0;  // a page takes pictures as they are
        return place_on_page(*dc, to, decoded, from, (wDst < 0) != (wSrc < 0), (hDst < 0) != (hSrc < 0))
                   ? std::abs(hSrc)
                   : 0;
    }
    SourceImage source;
    source.bounds = decoded.bounds();
    // The whole picture is already in memory, so the requested rectangle is ignored and no copy is
    // owned. The lambda refers to decoded, which must outlive source.
    source.read = [&decoded](Rect) { return ReadView{nullptr, Canvas{&decoded, win16::Point{0, 0}}}; };
    if (is_monochrome(*dc)) source.convert.kind = SourceConversion::Kind::NearestMono;
    return transfer(*dc, to, source, from, (wDst < 0) != (wSrc < 0), (hDst < 0) != (hSrc < 0), code, pattern)
               ? std::abs(hSrc)
               : 0;
}
