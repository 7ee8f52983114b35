// Our BMP reader: damaged headers and streams are refused with a reason, valid forms that our
// writer avoids are read and reported, and no truncation or corruption of a real file makes it
// read outside its input (the sanitizers watch).
#include <gtest/gtest.h>

#include <random>

#include "bmp_read.h"
#include "bmp_write.h"
#include "dib_encode.h"
#include "test_dib_support.h"

namespace {

// Builds tiny DIBs and files by hand and checks what the reader makes of them. A Shape holds
// header values and raw data; packed turns it into bytes, patched then overwrites one header
// field, and as_file puts a file header in front. The tests go from input that must be refused,
// through unusual valid forms with their expected indices and facts, to cut and randomly altered
// files made from a generated picture.
struct Shape {
    int width = 2, height = 1, bits = 8;
    uint32_t compression = BI_RLE8;
    int colours = 4;
    std::vector<uint8_t> data;
    // A size of 0 is written as given, which is how the case of RLE without its size is made.
    int64_t size_image = -1;  // -1: the data's length
};

std::vector<uint8_t> packed(const Shape& s) {
    kapt::MemorySink sink;
    std::vector<uint32_t> table;
    // Gives the entries different colours: entry 0 is 0x102030, entry 1 is 0x204060; the mask
    // keeps larger products within 24 bits.
    for (int i = 0; i < s.colours; ++i) table.push_back(0x102030u * static_cast<uint32_t>(i + 1) & 0xFFFFFF);
    kapt::write_info_header(sink, s.width, s.height, s.bits, s.compression,
                            static_cast<uint32_t>(s.size_image >= 0 ? s.size_image : static_cast<int64_t>(s.data.size())),
                            table);
    // The data goes in unchecked, so a broken stream reaches the reader just as the case spells
    // it.
    sink.write(s.data);
    return sink.bytes;
}

// The same with one 16- or 32-bit header field replaced.
std::vector<uint8_t> patched(const Shape& s, size_t offset, uint32_t value, int width_bytes = 4) {
    auto bytes = packed(s);
    // Header fields are little-endian, so the low byte goes first. The planes and the bit count
    // are 16-bit neighbours at 12 and 14; writing 4 bytes at 12 would overwrite both.
    for (int k = 0; k < width_bytes; ++k) bytes[offset + static_cast<size_t>(k)] = static_cast<uint8_t>(value >> (8 * k));
    return bytes;
}

// A writer failure is recorded against the running test, which still goes on with the bytes
// written so far.
std::vector<uint8_t> as_file(const std::vector<uint8_t>& dib) {
    kapt::MemorySink file;
    std::string error;
    EXPECT_TRUE(kapt::write_bmp_file(dib, file, error)) << error;
    return file.bytes;
}

}  // namespace

TEST(BmpReader, RefusesDamagedInput) {
    const Shape rle{};
    // One row of two pixels, indices 0 and 1, padded to the four bytes an uncompressed row takes.
    Shape rgb8{2, 1, 8, BI_RGB, 2, {0, 1, 0, 0}};
    auto rle_with = [](int width, int height, std::vector<uint8_t> data, int colours = 4) {
        return packed(Shape{width, height, 8, BI_RLE8, colours, std::move(data)});
    };
    // The offsets passed to patched are the header's fields: 0 its size, 4 width, 8 height, 12
    // planes, 14 bits, 16 compression, 32 colours used. 0xFFFFFFFF is -1 as a signed width or
    // height. In the streams, {2, 1, 0, 1} is a run of two pixels of index 1 and then the end of
    // the bitmap; {3, 1, 0, 1} asks for three pixels where the row has two, so room refuses it.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"shorter than a header", std::vector<uint8_t>(39, 0)},
        {"unknown header size", patched(rle, 0, 41)},
        {"two planes", patched(rle, 12, 2, 2)},
        {"16 bits", patched(rgb8, 14, 16, 2)},
        {"RLE8 at 4 bits", patched(rle, 14, 4, 2)},
        {"RLE4 at 8 bits", patched(rle, 16, BI_RLE4)},
        {"bit fields", patched(rle, 16, 3)},
        {"width 0", patched(rle, 4, 0)},
        {"negative width", patched(rle, 4, 0xFFFFFFFF)},
        {"height 0", patched(rle, 8, 0)},
        {"height too large", patched(rle, 8, 70000)},
        {"top-down RLE", patched(rle, 8, 0xFFFFFFFF)},
        {"more colours than 4 bits allow", patched(Shape{2, 1, 4, BI_RGB, 16, {0, 0, 0, 0}}, 32, 17)},
        {"colour table cut short", patched(rgb8, 32, 256)},
        {"uncompressed bits cut short", packed(Shape{2, 2, 8, BI_RGB, 2, {0, 1, 0, 0}})},
        {"RLE without its size", packed(Shape{2, 1, 8, BI_RLE8, 4, {2, 1, 0, 1}, 0})},
        {"RLE size past the data", packed(Shape{2, 1, 8, BI_RLE8, 4, {2, 1, 0, 1}, 6})},
        {"no end of bitmap", rle_with(2, 1, {2, 1})},
        {"token cut in half", rle_with(2, 1, {2, 1, 0})},
        {"run past the row end", rle_with(2, 1, {3, 1, 0, 1})},
        {"absolute run past the row end", rle_with(2, 1, {0, 3, 1, 2, 3, 0, 0, 1})},
        {"absolute run cut short", rle_with(4, 1, {0, 4, 1, 2})},
        {"delta out of the picture", rle_with(2, 1, {0, 2, 5, 0, 0, 1})},
        {"delta above the last row", rle_with(2, 1, {0, 2, 0, 1, 0, 1})},
        {"pixels after the last row", rle_with(2, 1, {2, 1, 0, 0, 2, 1, 0, 1})},
        {"end of line after the last row", rle_with(2, 1, {2, 1, 0, 0, 0, 0, 0, 1})},
        {"RLE index past the table", rle_with(2, 1, {2, 5, 0, 1}, 2)},
        {"uncompressed index past the table", packed(Shape{2, 1, 8, BI_RGB, 2, {0, 3, 0, 0}})},
        {"RLE4 absolute run past the row end", packed(Shape{3, 1, 4, BI_RLE4, 16, {0, 4, 0x12, 0x34, 0, 1}})},
    };
    // Each case starts with an empty error, so the reason found afterwards must come from this
    // read.
    for (const auto& [name, bytes] : cases) {
        kapt::DecodedDib out;
        std::string error;
        EXPECT_FALSE(kapt::read_packed_dib(bytes, out, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }

    const auto good = as_file(packed(rgb8));
    auto file_with = [&](size_t offset, uint32_t value) {
        auto f = good;
        for (int k = 0; k < 4; ++k) f[offset + static_cast<size_t>(k)] = static_cast<uint8_t>(value >> (8 * k));
        return f;
    };
    // Offset 10 is bfOffBits, counted from the start of the file. The value 20 lies past the
    // 14-byte file header, so the range check lets it through, but it leaves only 6 bytes for the
    // DIB header, which is too few.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
        {"not BM", [&] { auto f = good; f[1] = 'A'; return f; }()},
        {"shorter than a file header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"bits offset inside the header", file_with(10, 20)},
        {"bits offset past the end", file_with(10, 5000)},
    };
    for (const auto& [name, bytes] : files) {
        kapt::DecodedDib out;
        std::string error;
        EXPECT_FALSE(kapt::read_bmp_file(bytes, out, error)) << name;
    }
    kapt::DecodedDib out;
    std::string error;
    // The undamaged file must be accepted, or the refusals above would prove nothing about the
    // damage.
    EXPECT_TRUE(kapt::read_bmp_file(good, out, error)) << error;
}

// Forms the format allows but our writer avoids: read as the format says, and reported.
TEST(BmpReader, ReadsAndReportsFormsTheWriterAvoids) {
    struct Case {
        const char* name;
        Shape shape;
        std::vector<uint8_t> expected;  // indices, top row first
        bool kapt::StreamFacts::*fact;
    };
    // In the delta case the run fills x 0 and 1 of the bottom row, then the delta 0, 1 moves one
    // row up and keeps x at 2, so the second run lands at x 2 and 3 of the top row. Top row first,
    // that reads 0 0 1 1, then 1 1 0 0.
    const std::vector<Case> cases = {
        {"delta skips pixels, left as index 0", {4, 2, 8, BI_RLE8, 4, {2, 1, 0, 2, 0, 1, 2, 1, 0, 1}},
         {0, 0, 1, 1, 1, 1, 0, 0}, &kapt::StreamFacts::delta},
        {"early end of line", {3, 2, 8, BI_RLE8, 4, {1, 2, 0, 0, 3, 1, 0, 1}}, {1, 1, 1, 2, 0, 0},
         &kapt::StreamFacts::early_end_of_line},
        {"early end of bitmap", {2, 2, 8, BI_RLE8, 4, {2, 1, 0, 1}}, {0, 0, 1, 1}, &kapt::StreamFacts::early_end_of_bitmap},
        {"end of line before the end of bitmap", {1, 1, 8, BI_RLE8, 4, {1, 3, 0, 0, 0, 1}}, {3},
         &kapt::StreamFacts::end_of_line_on_last_row},
        {"odd RLE4 absolute run", {3, 1, 4, BI_RLE4, 16, {0, 3, 0x12, 0x30, 0, 1}}, {1, 2, 3},
         &kapt::StreamFacts::odd_rle4_absolute},
        {"bytes after the end of bitmap", {1, 1, 8, BI_RLE8, 4, {1, 2, 0, 1, 0, 0}}, {2}, &kapt::StreamFacts::bytes_after_end},
    };
    for (const Case& c : cases) {
        kapt::DecodedDib out;
        std::string error;
        ASSERT_TRUE(kapt::read_packed_dib(packed(c.shape), out, error)) << c.name << ": " << error;
        EXPECT_EQ(out.indices, c.expected) << c.name;
        // The member pointer picks the one flag this case is about.
        EXPECT_TRUE(out.facts.*c.fact) << c.name;
        EXPECT_FALSE(out.facts.follows_writer_rules()) << c.name;
    }

    // Top-down uncompressed rows, and a later header version with the table after it.
    auto top_down = patched(Shape{1, 2, 8, BI_RGB, 4, {1, 0, 0, 0, 2, 0, 0, 0}}, 8, static_cast<uint32_t>(-2));
    kapt::DecodedDib out;
    std::string error;
    ASSERT_TRUE(kapt::read_packed_dib(top_down, out, error)) << error;
    // Height -2 means two rows stored top first, so 1 stays ahead of 2; read bottom-up they would
    // come out as 2, 1.
    EXPECT_EQ(out.indices, (std::vector<uint8_t>{1, 2}));

    auto v5 = packed(Shape{1, 1, 8, BI_RLE8, 4, {1, 3, 0, 1}});
    // The 84 zero bytes go between the 40-byte header and the colour table, since the table
    // follows the header whatever its length.
    v5.insert(v5.begin() + 40, 124 - 40, 0);
    // 124 fits in the low byte of the size field; the other three are already 0.
    v5[0] = 124;
    ASSERT_TRUE(kapt::read_packed_dib(v5, out, error)) << error;
    EXPECT_EQ(out.indices, (std::vector<uint8_t>{3}));
}

// Every truncation of real files is refused; random corruption never makes the reader read
// outside its input, and whatever it accepts has the size its header says.
TEST(BmpReader, SurvivesTruncationAndCorruption) {
    auto shot = dib_test::screenshot(37, 23, 20);
    // A fixed seed gives the same corruptions on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    // Covers both RLE kinds, plain palette rows and 24-bit rows without a palette. The width of 37
    // makes plain rows need padding: at 24 bits, 111 bytes become 112.
    for (auto [bits, compression] : {std::pair{8, BI_RLE8}, std::pair{4, BI_RLE4}, std::pair{4, BI_RGB}, std::pair{24, BI_RGB}}) {
        kapt::MemorySink dib;
        kapt::write_packed_dib(shot, bits, compression, dib);
        auto file = as_file(dib.bytes);
        kapt::DecodedDib out;
        std::string error;
        // The whole file has to be readable first, so that each refusal below is due to the cut.
        ASSERT_TRUE(kapt::read_bmp_file(file, out, error)) << error;
        for (size_t n = 0; n < file.size(); ++n) {
            std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_FALSE(kapt::read_bmp_file(cut, out, error)) << bits << " bits cut to " << n;
        }
        for (int trial = 0; trial < 1500; ++trial) {
            auto broken = file;
            int flips = 1 + static_cast<int>(rng() % 4);
            // The same byte may be hit twice or get its old value back, so a trial can leave the
            // file valid; that is why acceptance below is not a failure.
            for (int k = 0; k < flips; ++k) broken[rng() % broken.size()] = static_cast<uint8_t>(rng());
            if (kapt::read_bmp_file(broken, out, error)) {
                // Pixels are filled at every depth, indices only at palette depths, so this one
                // check serves all four forms.
                size_t pixels = static_cast<size_t>(out.layout.width) * static_cast<size_t>(out.layout.height);
                ASSERT_EQ(out.pixels.size(), pixels);
            }
        }
    }
}
