// The RLE8 and RLE4 encoders: exact tokens where only one shortest stream exists, the fewest
// bytes against an exhaustive search on many rows, every writer rule held, round trips through
// our reader, and sizes against other encoders on a synthetic screenshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>

#include "bmp_read.h"
#include "bmp_write.h"
#include "dib_encode.h"
#include "dib_sink.h"
#include "quantize.h"
#include "rle_encode.h"
#include "test_dib_support.h"

using kapt::IndexedPicture;

namespace {

IndexedPicture indexed(int width, std::vector<std::vector<uint8_t>> rows, int colours) {
    IndexedPicture p;
    p.width = width;
    p.height = static_cast<int>(rows.size());
    for (auto& r : rows) p.indices.insert(p.indices.end(), r.begin(), r.end());
    for (int i = 0; i < colours; ++i) p.colours.push_back(static_cast<uint32_t>(i) * 0x010101u);
    return p;
}

std::vector<uint8_t> encode(const IndexedPicture& p, uint32_t compression) {
    kapt::MemorySink sink;
    if (compression == BI_RLE8) kapt::encode_rle8(p, sink);
    else kapt::encode_rle4(p, sink);
    return sink.bytes;
}

// Decodes a stream through our reader inside a packed DIB made for it.
kapt::DecodedDib decode(const IndexedPicture& p, uint32_t compression, const std::vector<uint8_t>& stream) {
    kapt::MemorySink dib;
    kapt::write_info_header(dib, p.width, p.height, compression == BI_RLE8 ? 8 : 4, compression,
                            static_cast<uint32_t>(stream.size()), p.colours);
    dib.write(stream);
    kapt::DecodedDib out;
    std::string error;
    EXPECT_TRUE(kapt::read_packed_dib(dib.bytes, out, error)) << error;
    return out;
}

// The fewest bytes for one row's tokens (end of line excluded), trying every step at every pixel.
size_t exhaustive_cost(const uint8_t* p, int width, bool rle4) {
    const size_t kNone = std::numeric_limits<size_t>::max();
    std::vector<size_t> best(static_cast<size_t>(width) + 1, kNone);
    best[0] = 0;
    for (int s = 0; s < width; ++s) {
        if (best[static_cast<size_t>(s)] == kNone) continue;
        bool run = true;
        for (int n = 1; n <= 255 && s + n <= width; ++n) {
            int k = s + n - 1;
            int period = rle4 ? 2 : 1;
            if (k - s >= period && p[k] != p[k - period]) run = false;
            size_t cost = kNone;
            if (run) cost = 2;
            if (!rle4 && n >= 3) cost = std::min(cost, size_t(2 + n + (n & 1)));
            if (rle4 && n % 2 == 0 && n >= 4 && n <= 254) cost = std::min(cost, size_t(2 + n / 2 + ((n / 2) & 1)));
            if (cost != kNone) best[static_cast<size_t>(s + n)] = std::min(best[static_cast<size_t>(s + n)], best[static_cast<size_t>(s)] + cost);
        }
    }
    return best[static_cast<size_t>(width)];
}

// Naive RLE4 for comparison: runs of one colour only, as simple encoders write it.
size_t naive_rle4_size(const IndexedPicture& p) {
    size_t size = 0;
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = p.row(y);
        for (int x = 0; x < p.width;) {
            int n = 1;
            while (x + n < p.width && n < 255 && row[x + n] == row[x]) ++n;
            size += 2;
            x += n;
        }
        size += 2;
    }
    return size;
}

struct TokenCase {
    const char* name;
    uint32_t compression;
    int width;
    std::vector<std::vector<uint8_t>> rows;  // top first
    std::vector<uint8_t> stream;
};

}  // namespace

// Pictures whose shortest stream is unique: the tokens are known byte for byte.
TEST(RleEncoder, ExactTokensWhereTheShortestStreamIsUnique) {
    const std::vector<TokenCase> cases = {
        {"RLE8 one pixel", BI_RLE8, 1, {{5}}, {1, 5, 0, 1}},
        {"RLE8 a run to the end of the row", BI_RLE8, 4, {{7, 7, 7, 7}}, {4, 7, 0, 1}},
        {"RLE8 four different pixels: absolute", BI_RLE8, 4, {{1, 2, 3, 4}}, {0, 4, 1, 2, 3, 4, 0, 1}},
        {"RLE8 bottom row first, rows closed by 00 00", BI_RLE8, 4, {{9, 9, 9, 9}, {1, 2, 3, 4}},
         {0, 4, 1, 2, 3, 4, 0, 0, 4, 9, 0, 1}},
        {"RLE8 a run is cut at each row end", BI_RLE8, 3, {{6, 6, 6}, {6, 6, 6}}, {3, 6, 0, 0, 3, 6, 0, 1}},
        {"RLE8 run, absolute, run", BI_RLE8, 12, {{1, 1, 1, 1, 2, 3, 4, 5, 6, 6, 6, 6}},
         {4, 1, 0, 4, 2, 3, 4, 5, 4, 6, 0, 1}},
        {"RLE4 two pixels in one run", BI_RLE4, 2, {{3, 4}}, {2, 0x34, 0, 1}},
        {"RLE4 repeated rows around a different one", BI_RLE4, 2, {{3, 4}, {3, 4}, {5, 5}, {3, 4}},
         {2, 0x34, 0, 0, 2, 0x55, 0, 0, 2, 0x34, 0, 0, 2, 0x34, 0, 1}},
        {"RLE4 alternation over an odd width", BI_RLE4, 5, {{1, 2, 1, 2, 1}}, {5, 0x12, 0, 1}},
        {"RLE4 absolute run of eight, no padding", BI_RLE4, 8, {{1, 2, 3, 4, 5, 6, 7, 8}},
         {0, 8, 0x12, 0x34, 0x56, 0x78, 0, 1}},
    };
    for (const TokenCase& c : cases) {
        IndexedPicture p = indexed(c.width, c.rows, 16);
        auto stream = encode(p, c.compression);
        EXPECT_EQ(stream, c.stream) << c.name;
        auto decoded = decode(p, c.compression, stream);
        EXPECT_EQ(decoded.indices, p.indices) << c.name;
    }
}

// Rows of every kind: the stream is as short as an exhaustive search finds, decodes to the same
// pixels and keeps every writer rule.
TEST(RleEncoder, FewestBytesAndEveryRuleOnManyRows) {
    std::mt19937 rng(2024);
    int checked = 0;
    for (uint32_t compression : {BI_RLE8, BI_RLE4}) {
        bool rle4 = compression == BI_RLE4;
        for (int trial = 0; trial < 200; ++trial) {
            int width = trial < 40 ? 1 + trial : 1 + static_cast<int>(rng() % (trial < 140 ? 90 : trial < 160 ? 700 : 1200));
            int alphabet = (trial % 3 == 0) ? 2 : (trial % 3 == 1 ? 3 : 16);
            int height = 1 + static_cast<int>(rng() % 3);
            std::vector<std::vector<uint8_t>> rows;
            for (int y = 0; y < height; ++y) {
                std::vector<uint8_t> row;
                // Screen-like rows: long runs or alternations (which the planners skip through)
                // with a few pixels of noise between them, near where the skipping stops.
                while (trial >= 160 && static_cast<int>(row.size()) < width) {
                    int n = 5 + static_cast<int>(rng() % 300), noise = 1 + static_cast<int>(rng() % 8);
                    bool alternate = rle4 && rng() % 2;
                    auto a = static_cast<uint8_t>(rng() % static_cast<unsigned>(alphabet)),
                         b = static_cast<uint8_t>(rng() % static_cast<unsigned>(alphabet));
                    for (int k = 0; k < n + noise && static_cast<int>(row.size()) < width; ++k)
                        row.push_back(k >= n ? static_cast<uint8_t>(rng() % static_cast<unsigned>(alphabet))
                                             : (alternate && (k & 1)) ? b : a);
                }
                // Runs, two-colour alternations and noise, in random stretches.
                while (static_cast<int>(row.size()) < width) {
                    int kind = static_cast<int>(rng() % 3), n = 1 + static_cast<int>(rng() % (trial >= 140 ? 400 : 9));
                    auto a = static_cast<uint8_t>(rng() % static_cast<unsigned>(alphabet)),
                         b = static_cast<uint8_t>(rng() % static_cast<unsigned>(alphabet));
                    for (int k = 0; k < n && static_cast<int>(row.size()) < width; ++k)
                        row.push_back(kind == 0 ? a : kind == 1 ? ((k & 1) ? b : a)
                                                             : static_cast<uint8_t>(rng() % static_cast<unsigned>(alphabet)));
                }
                rows.push_back(row);
            }
            IndexedPicture p = indexed(width, rows, alphabet);
            auto stream = encode(p, compression);
            size_t expected = 0;
            for (int y = 0; y < height; ++y) expected += exhaustive_cost(p.row(y), width, rle4) + 2;
            ASSERT_EQ(stream.size(), expected) << (rle4 ? "RLE4" : "RLE8") << " trial " << trial << " width " << width;
            auto decoded = decode(p, compression, stream);
            ASSERT_EQ(decoded.indices, p.indices) << (rle4 ? "RLE4" : "RLE8") << " trial " << trial;
            EXPECT_TRUE(decoded.facts.follows_writer_rules()) << (rle4 ? "RLE4" : "RLE8") << " trial " << trial;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 400);
}

// Rows of long runs around a stretch of noise longer than an absolute run may be: the fewest
// bytes still, where planning the noise as one absolute run would be shorter but not allowed.
TEST(RleEncoder, NoiseLongerThanAnAbsoluteRunAmongRuns) {
    std::mt19937 rng(11);
    for (uint32_t compression : {BI_RLE8, BI_RLE4}) {
        const bool rle4 = compression == BI_RLE4;
        for (int noise : {254, 256, 300, 520}) {
            std::vector<uint8_t> row(700, 5);
            while (static_cast<int>(row.size()) < 700 + noise) {
                auto next = static_cast<uint8_t>(rng() % 16);
                // Nothing repeats the pixel one (RLE8) or two (RLE4) before it: no run helps.
                if (next == row.back() || (rle4 && next == row[row.size() - 2])) continue;
                row.push_back(next);
            }
            row.insert(row.end(), 600, 9);
            IndexedPicture p = indexed(static_cast<int>(row.size()), {row}, 16);
            auto stream = encode(p, compression);
            EXPECT_EQ(stream.size(), exhaustive_cost(row.data(), p.width, rle4) + 2) << (rle4 ? "RLE4 " : "RLE8 ") << noise;
            EXPECT_EQ(decode(p, compression, stream).indices, p.indices) << (rle4 ? "RLE4 " : "RLE8 ") << noise;
        }
    }
}

// Photo-like rows, where few pixels repeat the one before: planned position by position, the
// cheapest start of an absolute run found over many blocks of starts. Short runs sprinkled in at
// every spacing move the best starts about.
TEST(RleEncoder, RowsOfFewRunsTakeTheFewestBytes) {
    std::mt19937 rng(31);
    for (uint32_t compression : {BI_RLE8, BI_RLE4}) {
        const bool rle4 = compression == BI_RLE4;
        for (int spacing : {0, 7, 40, 300}) {
            for (unsigned alphabet : {3u, 16u}) {
                std::vector<uint8_t> row;
                while (row.size() < 1900) {
                    const auto next = static_cast<uint8_t>(rng() % alphabet);
                    const int repeat = spacing && rng() % static_cast<unsigned>(spacing) == 0 ? 2 + static_cast<int>(rng() % 4) : 1;
                    row.insert(row.end(), static_cast<size_t>(repeat), next);
                }
                IndexedPicture p = indexed(static_cast<int>(row.size()), {row, row, std::vector<uint8_t>(row.rbegin(), row.rend())},
                                           static_cast<int>(alphabet));
                auto stream = encode(p, compression);
                const size_t expected = 2 * exhaustive_cost(row.data(), p.width, rle4) +
                                        exhaustive_cost(p.row(2), p.width, rle4) + 3 * 2;
                EXPECT_EQ(stream.size(), expected) << (rle4 ? "RLE4 " : "RLE8 ") << spacing << " " << alphabet;
                EXPECT_EQ(decode(p, compression, stream).indices, p.indices) << (rle4 ? "RLE4 " : "RLE8 ") << spacing;
            }
        }
    }
}

// Long rows: runs longer than 255 split, an alternation as long as the row.
TEST(RleEncoder, RowsLongerThanARun) {
    std::vector<uint8_t> same(1000, 9), alternating;
    for (int x = 0; x < 999; ++x) alternating.push_back(static_cast<uint8_t>(x & 1 ? 3 : 12));
    struct Case {
        uint32_t compression;
        std::vector<uint8_t> row;
        size_t size;  // four runs (1000 = 3 * 255 + 235) and the end of bitmap
    } cases[] = {{BI_RLE8, same, 4 * 2 + 2}, {BI_RLE4, same, 4 * 2 + 2}, {BI_RLE4, alternating, 4 * 2 + 2}};
    for (const Case& c : cases) {
        IndexedPicture p = indexed(static_cast<int>(c.row.size()), {c.row}, 16);
        auto stream = encode(p, c.compression);
        EXPECT_EQ(stream.size(), c.size);
        EXPECT_EQ(decode(p, c.compression, stream).indices, p.indices);
    }
}

// On a 641 x 401 synthetic screenshot: smaller than ImageMagick's RLE8 and than naive RLE4.
TEST(RleSizes, SmallerThanOtherEncodersOnAScreenshot) {
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "needs ImageMagick's /usr/bin/convert";
    dib_test::TempFolder folder;
    auto shot200 = dib_test::screenshot(641, 401, 200);
    auto shot16 = dib_test::screenshot(641, 401, 16);
    ASSERT_EQ(dib_test::count_colours(shot200), 200u);
    ASSERT_EQ(dib_test::count_colours(shot16), 16u);

    auto size_of = [](const kapt::TruePicture& picture, int bits, uint32_t compression) {
        kapt::CountingSink sink;
        kapt::write_packed_dib(picture, bits, compression, sink);
        return sink.count + kapt::kFileHeaderSize;
    };
    size_t rgb8 = size_of(shot200, 8, BI_RGB), ours8 = size_of(shot200, 8, BI_RLE8);
    size_t rgb4 = size_of(shot16, 4, BI_RGB), ours4 = size_of(shot16, 4, BI_RLE4);
    size_t naive4 = naive_rle4_size(kapt::index_picture(shot16, kapt::choose_colour_table(shot16, 4))) +
                    kapt::kFileHeaderSize + kapt::kInfoHeaderSize + 16 * 4;

    // ImageMagick's RLE8 of the same picture, from our uncompressed 8-bit file.
    kapt::MemorySink dib;
    kapt::write_packed_dib(shot200, 8, BI_RGB, dib);
    kapt::MemorySink file;
    std::string error;
    ASSERT_TRUE(kapt::write_bmp_file(dib.bytes, file, error)) << error;
    ASSERT_TRUE(dib_test::write_file(folder.file("in.bmp"), file.bytes));
    ASSERT_TRUE(dib_test::run_program({"/usr/bin/convert", folder.file("in.bmp"), "-compress", "RLE",
                                       "BMP3:" + folder.file("magick.bmp")}));
    size_t magick8 = dib_test::read_file(folder.file("magick.bmp")).size();

    std::printf("641x401 screenshot, 200 colours: uncompressed %zu, ImageMagick RLE8 %zu, ours RLE8 %zu\n", rgb8,
                magick8, ours8);
    std::printf("641x401 screenshot, 16 colours: uncompressed %zu, naive RLE4 %zu, ours RLE4 %zu\n", rgb4, naive4, ours4);
    EXPECT_LT(ours8, magick8);
    EXPECT_LT(ours4, naive4);
    EXPECT_LT(ours8, rgb8 / 2);
    EXPECT_LT(ours4, rgb4 / 2);
}
