// DIBs: decoding every depth and compression (and refusing hostile input), GetDIBits and
// SetDIBits round trips, StretchDIBits, and agreement with Pillow and ImageMagick.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "gdi/colour.h"
#include "gdi/palette_tables.h"
#include "scoped_system.h"
#include "test_gdi_support.h"

using gdi_test::DibSpec;
using gdi_test::make_dib;
using gdi_test::MemoryDc;
using win16::PixelBuffer;

namespace {

// Colours are 0xRRGGBB, the form of the decoded pixels. The three bytes of A and of B all differ,
// so a swapped channel shows up.
constexpr uint32_t A = 0x112233, B = 0xAABBCC, C = 0x00FF00, K = 0x000000;

// Distinct colours, so that a wrong index gives a wrong pixel. Entry i has red 0x10 + i, green 2i
// and blue 3i: entry 1 is 0x110203 and entry 15 is 0x1F1E2D.
std::vector<uint32_t> ramp(int n) {
    std::vector<uint32_t> colours;
    for (int i = 0; i < n; ++i) colours.push_back(static_cast<uint32_t>(i * 0x010203 + 0x100000));
    return colours;
}

// One bitmap to build with make_dib and the pixels it must decode to. The layout lists width,
// height (negative for top-down), bits per pixel, compression, colour table and raw pixel bytes.
struct DecodeCase {
    const char* name;
    DibSpec layout;
    std::vector<uint32_t> expected;  // top row first
};

// The order matters: the RLE test of StretchDIBits takes entry 6, the RLE8 case with a delta, by
// its index. Add new cases after it.
std::vector<DecodeCase> decode_cases() {
    auto r16 = ramp(16), r4 = ramp(4);
    std::vector<DecodeCase> cases;
    // Rows are padded to four bytes and the leftmost pixel is the highest bit. The first row, 0xA0
    // = 101, is the bottom one and gives B, A, B; 0x40 = 010 above it gives A, B, A.
    cases.push_back({"1 bit bottom-up", {3, 2, 1, BI_RGB, {A, B}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}},
                     {A, B, A, B, A, B}});
    // The high half of each byte is the left pixel: 0x12 0x30 reads as 1, 2, 3 with the last half
    // byte as padding. The negative height puts this first row on top.
    cases.push_back({"4 bit top-down", {3, -2, 4, BI_RGB, r16, {0x12, 0x30, 0, 0, 0xF0, 0, 0, 0}},
                     {r16[1], r16[2], r16[3], r16[15], r16[0], r16[0]}});
    // The bottom row holds indices 2 and 7. The table has three entries, so 7 decodes to black
    // rather than failing.
    cases.push_back({"8 bit, index past the table is black", {2, 2, 8, BI_RGB, {A, B, C}, {2, 7, 0, 0, 0, 1, 0, 0}},
                     {A, B, C, K}});
    cases.push_back({"24 bit is B, G, R", {2, 1, 24, BI_RGB, {}, {0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0, 0}},
                     {A, B}});
    // The fourth byte of each pixel is ignored: it is 0xFF in the first pixel and 0 in the second,
    // and neither changes the colour.
    cases.push_back({"32 bit top-down", {1, -2, 32, BI_RGB, {}, {0x33, 0x22, 0x11, 0xFF, 0, 0xFF, 0, 0}},
                     {A, C}});
    // The word is 0x7C1F: red 31, green 0, blue 31. A full five-bit channel must widen to 255, not
    // to 248.
    cases.push_back({"16 bit 5-5-5", {1, 1, 16, BI_RGB, {}, {0x1F, 0x7C, 0, 0}}, {0xFF00FF}});
    // RLE8, bottom row first: an encoded run; an absolute run then a run; a delta then a run.
    cases.push_back({"RLE8 runs, absolute, delta",
                     {4, 3, 8, BI_RLE8, r4,
                      {4, 1, 0, 0, 0, 3, 2, 3, 1, 0, 1, 2, 0, 0, 0, 2, 2, 0, 2, 3, 0, 1}},
                     {r4[0], r4[0], r4[3], r4[3], r4[2], r4[3], r4[1], r4[2], r4[1], r4[1], r4[1], r4[1]}});
    // RLE4: a two-colour run, then an odd absolute run padded to a word.
    cases.push_back({"RLE4 alternating run and absolute run",
                     {5, 2, 4, BI_RLE4, r16, {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1}},
                     {r16[3], r16[4], r16[5], r16[6], r16[7], r16[1], r16[2], r16[1], r16[2], r16[1]}});
    // The run asks for five pixels in a row of three. The surplus is dropped and does not count as
    // an error.
    cases.push_back({"RLE8 run past the row end is cut", {3, 1, 8, BI_RLE8, r4, {5, 2, 0, 1}},
                     {r4[2], r4[2], r4[2]}});
    // The stream stops after an end-of-line token. That is accepted because the only row is
    // closed; the refused inputs include a stream that stops with rows still open.
    cases.push_back({"RLE8 closed rows without an end marker", {2, 1, 8, BI_RLE8, r4, {2, 3, 0, 0}},
                     {r4[3], r4[3]}});
    // Without the file header the data begins at the info header, and the decoder has to find the
    // pixels from the header and table sizes alone.
    DibSpec packed{2, 1, 8, BI_RGB, {A, B}, {1, 0, 0, 0}};
    packed.file_header = false;
    cases.push_back({"packed DIB", packed, {B, A}});
    return cases;
}

TEST(DecodeDib, EveryDepthAndCompression) {
    for (const DecodeCase& c : decode_cases()) {
        std::vector<uint8_t> data = make_dib(c.layout);
        PixelBuffer out;
        std::string error;
        ASSERT_TRUE(win16::gdi::decode_dib(data.data(), data.size(), out, error)) << c.name << ": " << error;
        // The height is not compared directly because the layout's may be negative; the pixel
        // count checked next covers it.
        EXPECT_EQ(out.width, c.layout.width) << c.name;
        EXPECT_EQ(out.pixels, c.expected) << c.name;
    }
}

// Inputs that decode_dib must refuse, each with a name for the failure message. Most start from
// one valid bitmap and break a single thing, so that the refusal can be put down to that change.
std::vector<std::pair<const char*, std::vector<uint8_t>>> hostile_inputs() {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs;
    auto add = [&](const char* name, DibSpec s) { inputs.emplace_back(name, make_dib(s)); };
    // Valid as it stands: rows of four pixels at 8 bits need no padding, so two rows take exactly
    // eight bytes.
    DibSpec good{4, 2, 8, BI_RGB, {A, B}, std::vector<uint8_t>(8, 1)};
    inputs.emplace_back("nothing", std::vector<uint8_t>{});
    inputs.emplace_back("file header cut", std::vector<uint8_t>{'B', 'M', 1, 2, 3});
    std::vector<uint8_t> bad_size = make_dib(good);
    // Byte 14 follows the 14-byte file header and is the low byte of biSize, so the header now
    // claims 20 bytes instead of 40.
    bad_size[14] = 20;
    inputs.emplace_back("unknown header size", bad_size);
    std::vector<uint8_t> cut = make_dib(good);
    // File header and info header need 14 + 40 = 54 bytes together, so 40 bytes end inside the
    // info header.
    cut.resize(40);
    inputs.emplace_back("info header cut", cut);
    // Works on a copy, so one case's change does not leak into the next.
    auto with = [&](auto change) { DibSpec s = good; change(s); return s; };
    add("zero width", with([](DibSpec& s) { s.width = 0; }));
    add("zero height", with([](DibSpec& s) { s.height = 0; }));
    add("negative width", with([](DibSpec& s) { s.width = -4; }));
    add("width past 16 bits", with([](DibSpec& s) { s.width = 40000; }));
    add("huge area", with([](DibSpec& s) { s.width = 30000; s.height = 30000; }));
    add("two planes", with([](DibSpec& s) { s.planes = 2; }));
    add("3 bits per pixel", with([](DibSpec& s) { s.bits = 3; }));
    add("bit fields", with([](DibSpec& s) { s.compression = 3; }));
    add("RLE8 at 4 bits", with([](DibSpec& s) { s.compression = BI_RLE8; s.bits = 4; }));
    // The stream is replaced by a plain end-of-bitmap token, which leaves the negative height as
    // the thing to refuse.
    add("RLE top-down", with([](DibSpec& s) { s.compression = BI_RLE8; s.height = -2; s.bits_data = {0, 1}; }));
    add("colour table too large", with([](DibSpec& s) { s.clr_used = 1000; }));
    // The table claims 200 entries, 800 bytes. The pixel bytes are removed so that they cannot
    // pass for part of it.
    add("colour table cut", with([](DibSpec& s) { s.clr_used = 200; s.bits_data.clear(); }));
    add("bits offset past the end", with([](DibSpec& s) { s.off_bits = 5000; }));
    // The two headers fill bytes 0 to 53, so pixel data at offset 20 would overlap them.
    add("bits offset inside the header", with([](DibSpec& s) { s.off_bits = 20; }));
    add("bits one byte short", with([](DibSpec& s) { s.bits_data.resize(7); }));
    // RLE streams for a bitmap of 4 by 2 pixels. A first byte above zero is a run length followed
    // by its value; a zero starts an escape: 0 ends the row, 1 ends the bitmap, 2 is a delta with
    // two more bytes, and 3 or more counts literal pixels.
    auto rle = [&](std::vector<uint8_t> stream) {
        DibSpec s{4, 2, 8, BI_RLE8, {A, B}, std::move(stream)};
        return s;
    };
    add("RLE run cut", rle({4}));
    // Five literal pixels are announced but only two bytes follow.
    add("RLE absolute run cut", rle({0, 5, 1, 1}));
    add("RLE delta cut", rle({0, 2, 1}));
    // The delta moves up five rows in a bitmap that has two.
    add("RLE delta below the bitmap", rle({0, 2, 0, 5}));
    add("RLE delta past the right edge", rle({0, 2, 9, 0}));
    // The run of two fills half a row, and then the data ends with neither an end-of-line nor an
    // end-of-bitmap token.
    add("RLE ends with rows open", rle({2, 1}));
    add("RLE half a token", rle({0}));
    // Seven literal pixels at 4 bits need four bytes, and only two are there.
    DibSpec rle4 = rle({0, 7, 0x11, 0x11});
    rle4.bits = 4;
    rle4.compression = BI_RLE4;
    add("RLE4 absolute run cut", rle4);
    return inputs;
}

TEST(DecodeDib, RefusesMalformedInputWithAReason) {
    for (const auto& [name, data] : hostile_inputs()) {
        PixelBuffer out;
        std::string error;
        EXPECT_FALSE(win16::gdi::decode_dib(data.data(), data.size(), out, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

// Every prefix of every valid case, and seeded byte mutations: each must decode or fail cleanly
// (the sanitizers catch any read outside the data).
TEST(DecodeDib, TruncatedAndMutatedInputNeverReadsOutside) {
    // The fixed seed makes a failing mutation come back on the next run.
    std::mt19937 rng(2024);
    for (const DecodeCase& c : decode_cases()) {
        std::vector<uint8_t> data = make_dib(c.layout);
        // The loop starts with no bytes at all and stops one byte short of the whole.
        for (size_t n = 0; n < data.size(); ++n) {
            // A copy of exactly n bytes lets the sanitizers see a read past the cut; a shorter
            // length over the full data would hide it.
            std::vector<uint8_t> prefix(data.begin(), data.begin() + static_cast<ptrdiff_t>(n));
            PixelBuffer out;
            std::string error;
            // Success is allowed, since a shortened stream can still be complete. What is required
            // of a failure is a reason.
            if (!win16::gdi::decode_dib(prefix.data(), prefix.size(), out, error)) {
                EXPECT_FALSE(error.empty());
            }
        }
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> mutated = data;
            // The same position may be drawn twice, and the new value may equal the old, so a
            // round changes at most three bytes.
            for (int k = 0; k < 3; ++k) mutated[rng() % mutated.size()] = static_cast<uint8_t>(rng());
            PixelBuffer out;
            std::string error;
            // A mutated header may describe another size, so the result can only be checked
            // against itself: the pixel count must match the reported width and height.
            if (win16::gdi::decode_dib(mutated.data(), mutated.size(), out, error)) {
                EXPECT_EQ(out.pixels.size(), static_cast<size_t>(out.width) * out.height);
            }
        }
    }
}

// --- GetDIBits / SetDIBits

struct InfoWithTable {
    // BITMAPINFO declares a single colour entry, while GetDIBits may write 256. The table must
    // directly follow the header, because info() passes both off as one BITMAPINFO and the Pillow
    // test copies them out as one block.
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// Describes an uncompressed DIB; a negative height makes it top-down. biSizeImage and biClrUsed
// stay zero, as do the colours.
InfoWithTable info_for(int width, int height, int bits) {
    InfoWithTable i;
    i.header.biSize = sizeof(BITMAPINFOHEADER);
    i.header.biWidth = width;
    i.header.biHeight = height;
    i.header.biPlanes = 1;
    i.header.biBitCount = static_cast<WORD>(bits);
    i.header.biCompression = BI_RGB;
    return i;
}

// Bytes in one row, rounded up to a multiple of four. For 9 pixels at 24 bits: (216 + 31) / 32 = 7
// words, or 28 bytes.
size_t stride_of(int width, int bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

class DibBits : public ::testing::Test {
protected:
    // Declared before the DC so that the display exists when CreateDC runs. On the way out the
    // destructor deletes the DC before the members, and with them the system, are destroyed.
    win16::testing::ScopedSystem system{64, 48};
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ~DibBits() override { DeleteDC(screen); }
};

// Pixels go from one bitmap into a DIB and from there into a second bitmap, which must match
// exactly. The source therefore holds only colours that the depth can represent.
TEST_F(DibBits, RoundTripsAtEveryDepth) {
    std::mt19937 rng(11);
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        // The same rows are tried bottom-up and top-down. The width of 37 leaves padding or unused
        // bits in a row at each depth except 32.
        for (int height : {23, -23}) {
            MemoryDc from(37, 23);
            std::vector<uint32_t> table = bits <= 8 ? win16::gdi::default_dib_colours(bits) : std::vector<uint32_t>{};
            auto five_bits = [&] {  // a channel value that 5 bits hold exactly
                // The top three bits are repeated at the bottom, so 31 becomes 248 + 7 = 255 and
                // 16 becomes 128 + 4 = 132.
                unsigned v = rng() & 31;
                return static_cast<int>((v << 3) | (v >> 2));
            };
            for (uint32_t& p : from.pixels().pixels)
                p = bits <= 8    ? table[rng() % table.size()]
                    : bits == 16 ? win16::gdi::pixel_rgb(five_bits(), five_bits(), five_bits())
                                 : rng() & 0xFFFFFF;
            InfoWithTable info = info_for(37, height, bits);
            std::vector<uint8_t> data(stride_of(37, bits) * 23);
            ASSERT_EQ(GetDIBits(screen, from.bitmap(), 0, 23, data.data(), info.info(), DIB_RGB_COLORS), 23) << bits;
            // The size was left at zero by info_for, so this shows that GetDIBits filled it in.
            EXPECT_EQ(info.header.biSizeImage, data.size());
            for (size_t i = 0; i < table.size(); ++i) {
                EXPECT_EQ(win16::gdi::pixel_rgb(info.colours[i].rgbRed, info.colours[i].rgbGreen, info.colours[i].rgbBlue), table[i]);
            }
            MemoryDc to(37, 23);
            // Uses the header and colour table just as GetDIBits left them, so a wrong table would
            // also spoil the second bitmap.
            ASSERT_EQ(SetDIBits(screen, to.bitmap(), 0, 23, data.data(), info.info(), DIB_RGB_COLORS), 23);
            EXPECT_EQ(gdi_test::first_difference(to.pixels(), from.pixels()), "") << bits << " bits, height " << height;
        }
    }
}

TEST_F(DibBits, PartialScansAreCountedFromTheBottom) {
    std::mt19937 rng(12);
    MemoryDc from(9, 10);
    gdi_test::fill_random(from.pixels(), rng);
    InfoWithTable info = info_for(9, 10, 24);
    size_t stride = stride_of(9, 24);
    std::vector<uint8_t> whole(stride * 10), part(stride * 3);
    GetDIBits(screen, from.bitmap(), 0, 10, whole.data(), info.info(), DIB_RGB_COLORS);
    // Scan 2 is the third row from the bottom. It starts at byte 2 * 28 = 56 of the whole DIB,
    // which is where the comparison begins.
    ASSERT_EQ(GetDIBits(screen, from.bitmap(), 2, 3, part.data(), info.info(), DIB_RGB_COLORS), 3);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + static_cast<ptrdiff_t>(2 * stride)));
    // Only scans 8 and 9 exist from there on, so the count returned is 2 instead of the 5 asked
    // for.
    EXPECT_EQ(GetDIBits(screen, from.bitmap(), 8, 5, part.data(), info.info(), DIB_RGB_COLORS), 2);

    MemoryDc to(9, 10);
    // The pointer addresses the first scan handed over, not scan 0, so it has to skip two strides.
    ASSERT_EQ(SetDIBits(screen, to.bitmap(), 2, 3, whole.data() + 2 * stride, info.info(), DIB_RGB_COLORS), 3);
    for (int y = 0; y < 10; ++y) {
        bool set = y >= 10 - 5 && y <= 10 - 3;  // scans 2..4 are rows 7..5
        // Rows outside the range must keep the zero they started with.
        EXPECT_EQ(to.pixels().row(y)[4], set ? from.pixels().row(y)[4] : 0u) << y;
    }
}

TEST_F(DibBits, NullBitsFillTheHeaderAndTable) {
    MemoryDc colour(13, 7), mono(13, 7, true);
    // A bit count of zero asks GetDIBits to describe the bitmap itself, without a colour table.
    InfoWithTable query = info_for(0, 0, 0);
    EXPECT_NE(GetDIBits(screen, colour.bitmap(), 0, 7, nullptr, query.info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(query.header.biWidth, 13);
    EXPECT_EQ(query.header.biHeight, 7);
    EXPECT_EQ(query.header.biBitCount, 32);
    EXPECT_EQ(query.header.biSizeImage, 13u * 4 * 7);
    // The first query filled the header in, so it has to be cleared before it can ask again.
    query = info_for(0, 0, 0);
    GetDIBits(screen, mono.bitmap(), 0, 7, nullptr, query.info(), DIB_RGB_COLORS);
    EXPECT_EQ(query.header.biBitCount, 1);

    // With a bit count given, the same call reports on a DIB of that depth: 13 pixels at 8 bits
    // take 16 bytes a row, and the colour table is filled too.
    InfoWithTable eight = info_for(13, 7, 8);
    EXPECT_NE(GetDIBits(screen, colour.bitmap(), 0, 7, nullptr, eight.info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(eight.header.biSizeImage, 16u * 7);
    EXPECT_EQ(eight.colours[255].rgbRed, 255);
    EXPECT_EQ(eight.colours[1].rgbRed, 0x80);  // the static colours at both ends
    EXPECT_EQ(eight.colours[9].rgbRed, 0xA6);
    EXPECT_EQ(eight.colours[246].rgbRed, 0xFF);

    InfoWithTable indices = info_for(13, 7, 4);
    GetDIBits(screen, colour.bitmap(), 0, 7, nullptr, indices.info(), DIB_PAL_COLORS);
    // With DIB_PAL_COLORS the table holds 16-bit palette indices instead of RGBQUADs, here simply
    // 0 to 15.
    const auto* words = reinterpret_cast<const uint16_t*>(indices.colours);
    for (uint16_t i = 0; i < 16; ++i) EXPECT_EQ(words[i], i);

    // Asking for compressed output is refused, even when only the header is wanted.
    InfoWithTable rle = info_for(13, 7, 8);
    rle.header.biCompression = BI_RLE8;
    EXPECT_EQ(GetDIBits(screen, colour.bitmap(), 0, 7, nullptr, rle.info(), DIB_RGB_COLORS), 0);
}

TEST_F(DibBits, SelectedPaletteGivesTheColourTable) {
    // LOGPALETTE already contains one entry, so this leaves room for more than the three used.
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 3;
    logical->palPalEntry[0] = {10, 20, 30, 0};
    logical->palPalEntry[1] = {200, 100, 50, 0};
    logical->palPalEntry[2] = {0, 0, 255, 0};
    HPALETTE palette = CreatePalette(logical);
    HPALETTE old = SelectPalette(screen, palette, FALSE);
    MemoryDc from(3, 1);
    // These are palette entries 2, 0 and 1 in that order, so an index that merely follows the
    // pixel position would be caught.
    from.pixels().pixels = {0x0000FF, 0x0A141E, 0xC86432};
    InfoWithTable info = info_for(3, 1, 8);
    // Three pixels at 8 bits, padded to four bytes.
    uint8_t bits[4] = {};
    ASSERT_EQ(GetDIBits(screen, from.bitmap(), 0, 1, bits, info.info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(bits[0], 2);
    EXPECT_EQ(bits[1], 0);
    EXPECT_EQ(bits[2], 1);
    EXPECT_EQ(info.colours[1].rgbRed, 200);
    EXPECT_EQ(info.colours[3].rgbRed, 0);  // beyond the palette
    // The same DIB through palette indices comes back identical.
    uint16_t indices[3] = {0, 1, 2};
    // Replaces the start of the RGB table with three 16-bit indices, the form DIB_PAL_COLORS
    // expects. The pixel bytes stay as they are.
    std::memcpy(info.colours, indices, sizeof indices);
    MemoryDc to(3, 1);
    info.header.biClrUsed = 3;
    ASSERT_EQ(SetDIBits(screen, to.bitmap(), 0, 1, bits, info.info(), DIB_PAL_COLORS), 1);
    EXPECT_EQ(to.pixels().pixels, from.pixels().pixels);
    // The old palette goes back first, since an object should not be deleted while a DC still has
    // it selected.
    SelectPalette(screen, old, FALSE);
    DeleteObject(palette);
}

TEST_F(DibBits, MonochromeBitmapsReadAsBlackAndWhite) {
    MemoryDc mono(10, 2, true);
    // SetBitmapBits takes the top row first, with rows padded to two bytes; the DIB pads them to
    // four and starts at the bottom. The top row 0xC1 0x80 therefore ends up at offset 4.
    const uint8_t packed[4] = {0xC1, 0x80, 0x3F, 0xC0};
    SetBitmapBits(mono.bitmap(), 4, packed);
    InfoWithTable info = info_for(10, 2, 1);
    uint8_t bits[8] = {};
    ASSERT_EQ(GetDIBits(screen, mono.bitmap(), 0, 2, bits, info.info(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.colours[0].rgbRed, 0);
    EXPECT_EQ(info.colours[1].rgbRed, 255);
    EXPECT_EQ(bits[0], 0x3F);  // bottom row first
    EXPECT_EQ(bits[1], 0xC0);
    EXPECT_EQ(bits[4], 0xC1);
    EXPECT_EQ(bits[5], 0x80);
}

// --- StretchDIBits

TEST_F(DibBits, StretchDibitsMeasuresTheSourceOfABottomUpDibFromItsBottom) {
    // 4x4, 8 bits, pixel value = its index; rows stored bottom first.
    std::vector<uint32_t> table = ramp(16);
    InfoWithTable info = info_for(4, 4, 8);
    for (int i = 0; i < 16; ++i)
        info.colours[i] = RGBQUAD{static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8), static_cast<BYTE>(table[i] >> 16), 0};
    uint8_t bits[16];
    for (int i = 0; i < 16; ++i) bits[i] = static_cast<uint8_t>(i);  // bottom row is 0..3
    MemoryDc dest(2, 2);
    // The source starts at column 1 of the bottom row and is two rows high. Stored row 1 (pixels 5
    // and 6) lands on top of stored row 0 (pixels 1 and 2).
    ASSERT_EQ(StretchDIBits(dest.dc(), 0, 0, 2, 2, 1, 0, 2, 2, bits, info.info(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(dest.pixels().pixels, (std::vector<uint32_t>{table[5], table[6], table[1], table[2]}));

    info.header.biHeight = -4;  // top-down: the first row is the top, measured from the top
    ASSERT_EQ(StretchDIBits(dest.dc(), 0, 0, 2, 2, 1, 0, 2, 2, bits, info.info(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(dest.pixels().pixels, (std::vector<uint32_t>{table[1], table[2], table[5], table[6]}));

    MemoryDc wide(8, 1);
    // A negative width draws leftwards from x = 8, so the row 0, 1, 2, 3 comes out mirrored, with
    // each pixel doubled to fill eight.
    ASSERT_NE(StretchDIBits(wide.dc(), 8, 0, -8, 1, 0, 0, 4, 1, bits, info.info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(wide.pixels().pixels, (std::vector<uint32_t>{table[3], table[3], table[2], table[2], table[1], table[1], table[0], table[0]}));
}

TEST_F(DibBits, StretchDibitsDrawsRleSourcesAndRefusesBrokenOnes) {
    // Picks the case by position in decode_cases, so that list's order must hold.
    DibSpec layout = decode_cases()[6].layout;  // RLE8 4x3
    std::vector<uint8_t> packed = make_dib(DibSpec{layout.width, layout.height, 8, BI_RLE8, layout.colours, layout.bits_data, false});
    auto* info = reinterpret_cast<const BITMAPINFO*>(packed.data());
    // The pixel data follows the 40-byte header and four colours of four bytes each, at offset 56.
    // The broken copy below uses that offset directly.
    const uint8_t* bits = packed.data() + 40 + 4 * layout.colours.size();
    MemoryDc dest(4, 3);
    ASSERT_EQ(StretchDIBits(dest.dc(), 0, 0, 4, 3, 0, 0, 4, 3, bits, info, DIB_RGB_COLORS, SRCCOPY), 3);
    EXPECT_EQ(dest.pixels().pixels, decode_cases()[6].expected);

    std::vector<uint8_t> broken = packed;
    // Bytes 20 to 23 of the info header are biSizeImage. Three bytes leave the run 4, 1 and then a
    // lone 0 with its second half missing.
    broken[20] = 3;  // biSizeImage 3: the stream stops inside a token
    broken[21] = broken[22] = broken[23] = 0;
    EXPECT_EQ(StretchDIBits(dest.dc(), 0, 0, 4, 3, 0, 0, 4, 3, broken.data() + 56, reinterpret_cast<const BITMAPINFO*>(broken.data()), DIB_RGB_COLORS, SRCCOPY), 0);
}

// --- agreement with readers and writers nobody here wrote

constexpr const char* kPython = "/usr/bin/python3";
// Optional: where a conversion fails, its RLE or 4-bit file is simply not compared.
constexpr const char* kConvert = "/usr/bin/convert";

// Importing the module is the whole test; the exit status tells whether it is there.
bool have_pillow() { return gdi_test::run_program({kPython, "-c", "import PIL.Image"}); }

// Pillow decodes a BMP into raw RGB, top row first.
std::vector<uint32_t> pillow_pixels(const std::string& bmp, const std::string& raw) {
    // With -c, the arguments after the script start at sys.argv[1]: first the BMP to read, then
    // the file for the raw bytes.
    const char* script =
        "import sys\nfrom PIL import Image\n"
        "open(sys.argv[2], 'wb').write(Image.open(sys.argv[1]).convert('RGB').tobytes())\n";
    std::vector<uint32_t> pixels;
    // A failed run gives an empty picture, which then fails the caller's comparison.
    if (!gdi_test::run_program({kPython, "-c", script, bmp, raw})) return pixels;
    std::vector<uint8_t> bytes = gdi_test::read_file(raw);
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.push_back(win16::gdi::pixel_rgb(bytes[i], bytes[i + 1], bytes[i + 2]));
    return pixels;
}

TEST(DibAgreement, DecodesWhatPillowAndImageMagickWriteAsPillowReadsIt) {
    if (!have_pillow()) GTEST_SKIP() << "Pillow is not installed";
    gdi_test::TempDir temp;
    ASSERT_FALSE(temp.path().empty());
    const std::string& dir = temp.path();
    // The random picture is seeded so that it is the same on each run, and its odd width forces
    // row padding. The blocks are 5 by 4 pixels in 12 colours, which gives the RLE encoder runs to
    // work on.
    const char* make =
        "import sys, random\nfrom PIL import Image\nd = sys.argv[1]\nrandom.seed(3)\n"
        "im = Image.new('RGB', (37, 21))\n"
        "im.putdata([(random.randrange(256), random.randrange(256), random.randrange(256)) for _ in range(37 * 21)])\n"
        "im.save(d + '/rgb24.bmp')\n"
        "im.convert('1').save(d + '/mono.bmp')\n"
        "im.quantize(200).save(d + '/pal8.bmp')\n"
        "im.quantize(200).save(d + '/pal8.png')\n"
        "blocks = Image.new('P', (41, 19))\nblocks.putpalette([i * 7 % 256 for i in range(768)])\n"
        "blocks.putdata([(x // 5 + y // 4) % 12 for y in range(19) for x in range(41)])\n"
        "blocks.save(d + '/blocks.png')\n";
    ASSERT_TRUE(gdi_test::run_program({kPython, "-c", make, dir}));
    std::vector<std::string> files = {"rgb24.bmp", "mono.bmp", "pal8.bmp"};
    if (gdi_test::run_program({kConvert, dir + "/blocks.png", "-compress", "RLE", "BMP3:" + dir + "/rle8.bmp"}))
        files.push_back("rle8.bmp");
    if (gdi_test::run_program({kConvert, dir + "/blocks.png", "-compress", "None", "-colors", "12", "BMP3:" + dir + "/pal4.bmp"}))
        files.push_back("pal4.bmp");
    for (const std::string& name : files) {
        std::vector<uint8_t> data = gdi_test::read_file(dir + "/" + name);
        PixelBuffer ours;
        std::string error;
        ASSERT_TRUE(win16::gdi::decode_dib(data.data(), data.size(), ours, error)) << name << ": " << error;
        // Both sides read the same file, so colours lost by quantizing or converting do not
        // matter.
        EXPECT_EQ(ours.pixels, pillow_pixels(dir + "/" + name, dir + "/" + name + ".rgb")) << name;
    }
}

TEST(DibAgreement, PillowReadsWhatGetDibitsWrites) {
    if (!have_pillow()) GTEST_SKIP() << "Pillow is not installed";
    win16::testing::ScopedSystem system(32, 32);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    gdi_test::TempDir temp;
    ASSERT_FALSE(temp.path().empty());
    const std::string& dir = temp.path();
    std::mt19937 rng(21);
    for (int bits : {1, 4, 8, 24, 32}) {
        MemoryDc from(29, 13);
        std::vector<uint32_t> table = bits <= 8 ? win16::gdi::default_dib_colours(bits) : std::vector<uint32_t>{};
        // Up to 8 bits the pixels come from the default table, so nothing is lost to colour
        // matching and Pillow must return them exactly.
        for (uint32_t& p : from.pixels().pixels) p = bits <= 8 ? table[rng() % table.size()] : rng() & 0xFFFFFF;
        InfoWithTable info = info_for(29, 13, bits);
        std::vector<uint8_t> data(stride_of(29, bits) * 13);
        ASSERT_EQ(GetDIBits(screen, from.bitmap(), 0, 13, data.data(), info.info(), DIB_RGB_COLORS), 13);
        size_t table_bytes = 4 * table.size();
        gdi_test::Bytes file;
        // The 14-byte file header is written by hand: signature, file size, two reserved words,
        // then the offset of the pixels. At 24 bits there is no table, so the size is 54 + 88 * 13
        // = 1198.
        file.u8('B').u8('M').u32(static_cast<uint32_t>(54 + table_bytes + data.size())).u16(0).u16(0);
        file.u32(static_cast<uint32_t>(54 + table_bytes));
        const auto* header = reinterpret_cast<const uint8_t*>(&info);
        // Header and table are copied straight out of the structure GetDIBits filled, cut to the
        // entries this depth uses.
        file.raw(std::vector<uint8_t>(header, header + 40 + table_bytes)).raw(data);
        std::string path = dir + "/out" + std::to_string(bits) + ".bmp";
        gdi_test::write_file(path, file.data);
        EXPECT_EQ(pillow_pixels(path, path + ".rgb"), from.pixels().pixels) << bits << " bits";
    }
    DeleteDC(screen);
}

}  // namespace
