// Finding resources by type and name, and reading icon and cursor files, including damaged and
// hostile ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "kernel/resource_lookup.h"

namespace {

using namespace win16::res;

// ------------------------------------------------------------------------------------------------
// Lookup

constexpr Blob kBlobA{nullptr, 1}, kBlobB{nullptr, 2}, kBlobC{nullptr, 3}, kBlobD{nullptr, 4};
// Strings come in blocks of 16 ids, and the block with resource number n starts at id (n - 1) *
// 16. Id 15 is therefore the last of block 1 and id 16 the first of block 2.
constexpr StringEntry kBlock1[] = {{1, "one"}, {15, "fifteen"}};
constexpr StringEntry kBlock2[] = {{16, "sixteen"}};
constexpr StringTable kStrings1{kBlock1, 2}, kStrings2{kBlock2, 1};
// An entry has either a name and number 0, or a null name and its number. Type 0 marks an entry
// whose type is given by the name in its last field.
constexpr Resource kResources[] = {
    {Type::Bitmap, "SPLASH", 0, 0, &kBlobA},
    {Type::Icon, "SPLASH", 0, 0, &kBlobB},
    {Type::Bitmap, nullptr, 123, 0, &kBlobC},
    {static_cast<Type>(0), "DATA", 0, 0, &kBlobD, "PICTURE"},
    {Type::String, nullptr, 1, 0, &kStrings1},
    {Type::String, nullptr, 2, 0, &kStrings2},
};
constexpr Module kModule{{}, kResources, std::size(kResources)};

// Turns "not found" into a null pointer, so the tables can hold nullptr as an expected value.
// Resources are told apart by the address of their data, never by its contents.
const void* data_of(const Resource* r) { return r ? r->data : nullptr; }

TEST(ResourceLookup, ByNameNumberAndType) {
    struct Case {
        Type type;
        LPCSTR name;
        const void* want;
    };
    // "#70000" must not be cut to 16 bits, which would make it 4464. MAKEINTRESOURCE(0) must find
    // nothing even though the named entries carry number 0.
    const Case cases[] = {
        {Type::Bitmap, "SPLASH", &kBlobA},
        {Type::Bitmap, "splash", &kBlobA},       // without regard to case
        {Type::Icon, "Splash", &kBlobB},         // the same name under another type
        {Type::Cursor, "SPLASH", nullptr},
        {Type::Bitmap, MAKEINTRESOURCE(123), &kBlobC},
        {Type::Bitmap, "#123", &kBlobC},         // "#123" is number 123
        {Type::Bitmap, "#0123", &kBlobC},
        {Type::Bitmap, "#124", nullptr},
        {Type::Bitmap, "#", nullptr},
        {Type::Bitmap, "#12x", nullptr},
        {Type::Bitmap, "#70000", nullptr},       // no 16-bit number
        {Type::Bitmap, "123", nullptr},          // digits without '#' are a name
        {Type::Bitmap, MAKEINTRESOURCE(0), nullptr},
        {Type::Bitmap, "SPLASHX", nullptr},
        {Type::Bitmap, "SPLAS", nullptr},
        {Type::Bitmap, "", nullptr},
        {Type::RcData, "DATA", nullptr},         // a named type of the program's own is not RCDATA
    };
    for (const Case& c : cases) {
        // A MAKEINTRESOURCE value is a small number in a pointer's clothing. Printing it as a
        // string would read from that address, so values below 0x10000 get a fixed label.
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(c.name) < 0x10000 ? "MAKEINTRESOURCE" : c.name);
        EXPECT_EQ(data_of(find_resource(kModule, c.type, c.name)), c.want);
    }
}

TEST(ResourceLookup, TypesByNumberOrName) {
    // Bitmap is type number 2, so the number and "#2" reach the same entries as Type::Bitmap. Type
    // names ignore case as resource names do, but must match in full.
    EXPECT_EQ(data_of(find_resource(kModule, MAKEINTRESOURCE(2), "splash")), &kBlobA);
    EXPECT_EQ(data_of(find_resource(kModule, "#2", MAKEINTRESOURCE(123))), &kBlobC);
    EXPECT_EQ(data_of(find_resource(kModule, "picture", "data")), &kBlobD);
    EXPECT_EQ(data_of(find_resource(kModule, "PICTURES", "DATA")), nullptr);
}

TEST(ResourceLookup, StringsThroughTheirBlocks) {
    ASSERT_NE(find_string(kModule, 1), nullptr);
    EXPECT_STREQ(find_string(kModule, 1), "one");
    EXPECT_STREQ(find_string(kModule, 15), "fifteen");
    EXPECT_STREQ(find_string(kModule, 16), "sixteen");
    // The three misses differ: ids 0 and 17 fall in blocks that exist but lack the string, while
    // id 40 belongs to block 40 / 16 + 1 = 3, which the module does not have.
    EXPECT_EQ(find_string(kModule, 0), nullptr);
    EXPECT_EQ(find_string(kModule, 17), nullptr);
    EXPECT_EQ(find_string(kModule, 40), nullptr);
}

// ------------------------------------------------------------------------------------------------
// Icon and cursor files made here, with known pixels and masks

struct ImageSpec {
    // The height is that of the visible image; image_bytes doubles it for the header. bits is the
    // colour depth per pixel.
    int width, height, bits;
    // Used only in cursor files; make_file writes planes and depth in their place for icons.
    int hot_x = 0, hot_y = 0;
};

// Low byte first, as the file format stores its numbers; put32 builds on this with the low word
// first.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v));
    put16(b, static_cast<uint16_t>(v >> 16));
}
// Rows are padded to whole 32-bit units: 24 pixels of 4 bits are 96 bits or 12 bytes, and 24 mask
// bits still take 4 bytes.
size_t stride(int width, int bits) { return static_cast<size_t>((width * bits + 31) / 32 * 4); }

// The mask's pattern: the top row entirely transparent, below it every third pixel.
bool mask_bit(int x, int y) { return y == 0 || (x + 2 * y) % 3 == 0; }

// Builds one image as it lies in an icon file: 40-byte header, colour table, colour rows, then the
// 1-bit mask rows. DamagedAndHostileFilesAreRefused patches header fields by their offset, so the
// order and width of these writes matter there.
std::vector<uint8_t> image_bytes(const ImageSpec& s) {
    std::vector<uint8_t> b;
    size_t xor_size = stride(s.width, s.bits) * static_cast<size_t>(s.height);
    size_t and_size = stride(s.width, 1) * static_cast<size_t>(s.height);
    put32(b, 40);
    put32(b, static_cast<uint32_t>(s.width));
    // The header's height covers the colour image and the mask stacked together, hence twice the
    // visible height.
    put32(b, static_cast<uint32_t>(s.height * 2));
    put16(b, 1);
    put16(b, static_cast<uint16_t>(s.bits));
    put32(b, 0);
    put32(b, static_cast<uint32_t>(xor_size + and_size));
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    // Only depths up to 8 bits have a colour table: 16 entries of four bytes at 4 bits, none above
    // 8.
    int colours = s.bits <= 8 ? 1 << s.bits : 0;
    for (int i = 0; i < colours; ++i) put32(b, static_cast<uint32_t>(i * 0x010203));
    // Neighbouring bytes differ, so a parser that copies the colour data from a shifted position
    // is noticed.
    for (size_t i = 0; i < xor_size; ++i) b.push_back(static_cast<uint8_t>(i * 7 + 1));
    for (int row = 0; row < s.height; ++row) {  // bottom-up
        int y = s.height - 1 - row;
        // Starts as all zero, so the padding bits after the last pixel are clear.
        std::vector<uint8_t> bits(stride(s.width, 1), 0);
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < s.width; ++x)
            if (mask_bit(x, y)) bits[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        b.insert(b.end(), bits.begin(), bits.end());
    }
    return b;
}

// Type 1 is an icon file and type 2 a cursor file. The layout is a 6-byte header, one 16-byte
// directory entry per image, then the images without gaps in the same order.
std::vector<uint8_t> make_file(uint16_t type, const std::vector<ImageSpec>& specs) {
    std::vector<uint8_t> file;
    put16(file, 0);
    put16(file, type);
    put16(file, static_cast<uint16_t>(specs.size()));
    std::vector<std::vector<uint8_t>> images;
    // The images are built before the directory because each entry states its image's size, and
    // the offsets are sums of the sizes before it.
    for (const auto& s : specs) images.push_back(image_bytes(s));
    // The first image follows the whole directory: with two images it starts at 6 + 32 = 38.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        const auto& s = specs[i];
        file.push_back(static_cast<uint8_t>(s.width));
        file.push_back(static_cast<uint8_t>(s.height));
        // The count is a single byte, so 256 colours is written as 0, the same as for depths
        // without a table.
        file.push_back(static_cast<uint8_t>(s.bits <= 8 ? (1 << s.bits) & 0xFF : 0));
        file.push_back(0);
        // These two words depend on the type: planes and bits per pixel for an icon, the hot spot
        // for a cursor.
        put16(file, static_cast<uint16_t>(type == 1 ? 1 : s.hot_x));
        put16(file, static_cast<uint16_t>(type == 1 ? s.bits : s.hot_y));
        put32(file, static_cast<uint32_t>(images[i].size()));
        put32(file, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& img : images) file.insert(file.end(), img.begin(), img.end());
    return file;
}

// Only points into the vector, which has to outlive the Blob. A temporary passed straight into a
// parse call lasts until that statement ends, which is long enough.
Blob blob(const std::vector<uint8_t>& bytes) { return Blob{bytes.data(), bytes.size()}; }

// Reads four bytes without a bounds check, so callers assert the size first.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

TEST(IconFiles, PicksTheBestImage) {
    auto file = make_file(1, {{16, 16, 4}, {32, 32, 1}, {32, 32, 4}, {48, 48, 8}});
    struct Case {
        int want_w, want_h;
        int width, bits;
    };
    // Size decides before colours: 36 is 4 away from 32 and 12 away from 48, so the 32 pixel
    // images win over the one with 8 bits. Between the two of that size, 4 bits beats 1.
    const Case cases[] = {
        {32, 32, 32, 4},  // exact size, most colours
        {16, 16, 16, 4},
        {36, 36, 32, 4},  // nearest
        {64, 64, 48, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want_w);
        auto icon = parse_icon(blob(file), c.want_w, c.want_h);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, c.width);
        // All images in the file are square, so one expected number serves for both sides.
        EXPECT_EQ(icon->height, c.width);
        EXPECT_EQ(icon->bit_count, c.bits);
    }
}

TEST(IconFiles, SplitsColourImageAndMask) {
    // Width and height differ so that mixing them up shows, and 24 mask bits leave a padding byte
    // in every mask row that the parser must skip.
    const ImageSpec shape{24, 20, 4};
    auto file = make_file(1, {shape});
    auto icon = parse_icon(blob(file), 24, 20);
    ASSERT_TRUE(icon);
    // The DIB is the colour image alone, as tall as the icon.
    size_t xor_size = stride(24, 4) * 20;
    // 40 + 64 + 240 = 344 bytes: the mask's 80 bytes must be gone.
    ASSERT_EQ(icon->dib.size(), 40 + 16 * 4 + xor_size);
    // Offset 8 is the height, halved from 40 to 20, and offset 20 the image size, reduced from 320
    // to the 240 bytes of colour rows.
    EXPECT_EQ(le32(icon->dib, 8), 20u);
    EXPECT_EQ(le32(icon->dib, 20), xor_size);
    auto source = image_bytes(shape);
    // The comparison starts behind the header, whose height and size were rewritten, and stops at
    // the end of the DIB, before the mask in the source.
    EXPECT_TRUE(std::equal(icon->dib.begin() + 40, icon->dib.end(), source.begin() + 40));
    // The mask is unpacked to one entry per pixel, without the file's row padding.
    ASSERT_EQ(icon->and_mask.size(), 24u * 20u);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(icon->transparent_at(x, y), mask_bit(x, y)) << x << "," << y;
}

TEST(CursorFiles, HotSpotAndImageChoice) {
    // The two hot spots differ, so the check also shows that the hot spot comes from the chosen
    // image's entry and not from the first one.
    auto file = make_file(2, {{16, 16, 1, 1, 2}, {32, 32, 1, 13, 9}});
    auto cursor = parse_cursor(blob(file));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->image.width, 32);
    EXPECT_EQ(cursor->hotspot_x, 13);
    EXPECT_EQ(cursor->hotspot_y, 9);
    // 15, 15 is the last pixel of a 16 pixel image and still valid; 16 on either axis, tried
    // below, is not.
    auto small = parse_cursor(blob(make_file(2, {{16, 16, 1, 15, 15}})));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->image.width, 16);
    EXPECT_FALSE(parse_cursor(blob(make_file(2, {{16, 16, 1, 16, 0}}))));  // hot spot outside
    EXPECT_FALSE(parse_cursor(blob(make_file(2, {{16, 16, 1, 0, 16}}))));
    EXPECT_FALSE(parse_cursor(blob(make_file(1, {{16, 16, 1}}))));       // an icon is not a cursor
    EXPECT_FALSE(parse_icon(blob(make_file(2, {{16, 16, 1}})), 16, 16));  // nor the other way round
}

// Every damaged file is refused; the parsers read only inside the bytes they are given (the
// copies below are exactly as long as the data, so AddressSanitizer sees any overrun).
TEST(IconFiles, DamagedAndHostileFilesAreRefused) {
    const auto good = make_file(1, {{32, 32, 4}});
    // Equals 22 with a single entry. The damage functions take it as i for header fields; offsets
    // from 6 on address the directory entry.
    const size_t img = 6 + 16;  // where the image starts
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&, size_t);
    };
    // Each case breaks one thing in a 766-byte file. 200 entries would need 3206 bytes, the image
    // takes 744 bytes and not 100, the height of 63 cannot be split into two halves, and 17
    // colours exceed the 16 that 4 bits can address.
    const Case cases[] = {
        {"reserved word", [](auto& b, size_t) { b[0] = 1; }},
        {"no images", [](auto& b, size_t) { b[4] = 0; }},
        {"more entries than bytes", [](auto& b, size_t) { b[4] = 200; }},
        {"offset past the end", [](auto& b, size_t) { b[6 + 12] = 0xF0; b[6 + 13] = 0xFF; b[6 + 14] = 0xFF; b[6 + 15] = 0xFF; }},
        {"size past the end", [](auto& b, size_t) { b[6 + 8] = 0xFF; b[6 + 9] = 0xFF; b[6 + 10] = 0xFF; b[6 + 11] = 0xFF; }},
        {"size too small for the image", [](auto& b, size_t) { b[6 + 8] = 100; b[6 + 9] = 0; }},
        {"core header", [](auto& b, size_t i) { b[i] = 12; }},
        {"PNG image", [](auto& b, size_t i) { b[i] = 0x89; b[i + 1] = 'P'; b[i + 2] = 'N'; b[i + 3] = 'G'; }},
        {"zero width", [](auto& b, size_t i) { b[i + 4] = 0; }},
        {"huge width", [](auto& b, size_t i) { b[i + 6] = 0x10; }},
        {"negative height", [](auto& b, size_t i) { b[i + 11] = 0xFF; }},
        {"odd double height", [](auto& b, size_t i) { b[i + 8] = 63; }},
        {"two planes", [](auto& b, size_t i) { b[i + 12] = 2; }},
        {"3 bits per pixel", [](auto& b, size_t i) { b[i + 14] = 3; }},
        {"compressed", [](auto& b, size_t i) { b[i + 16] = 2; }},
        {"too many colours", [](auto& b, size_t i) { b[i + 32] = 17; }},
    };
    // The undamaged file must be accepted, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(parse_icon(blob(good), 32, 32));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the damage from adding up.
        auto bad = good;
        c.damage(bad, img);
        EXPECT_FALSE(parse_icon(blob(bad), 32, 32));
    }
    // The image ends exactly at the end of the file, so every shorter length lacks something, from
    // no bytes at all to just the last mask byte.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        ASSERT_FALSE(parse_icon(blob(cut), 32, 32)) << "cut at " << n;
        ASSERT_FALSE(parse_cursor(blob(cut))) << "cut at " << n;
    }
    EXPECT_FALSE(parse_icon(Blob{nullptr, 0}, 32, 32));
}

TEST(IconFiles, RandomDamageNeverReadsOutside) {
    const auto good = make_file(2, {{32, 32, 1, 13, 9}, {16, 16, 4, 3, 3}});
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(12345);
    // Counts the rounds that got past the parser. Without it, a parser that refused everything
    // would pass, as the checks on size and hot spot would never run.
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        auto bad = good;
        int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            // The header and two directory entries take 38 bytes, so 70 reaches 32 bytes into the
            // first image's header.
            size_t at = random() % 70;  // the directory and the first header, where it matters
            bad[at] = static_cast<uint8_t>(random());
        }
        // About a quarter of the rounds also lose their tail, down to possibly nothing, so damaged
        // fields meet missing data.
        if (random() % 4 == 0) bad.resize(random() % bad.size());
        auto cursor = parse_cursor(blob(bad));
        auto icon = parse_icon(blob(bad), 32, 32);
        if (cursor) {
            ++accepted;
            // Whatever is accepted must be consistent in itself: the hot spot inside the image and
            // one mask entry for each pixel.
            ASSERT_LT(cursor->hotspot_x, cursor->image.width);
            ASSERT_LT(cursor->hotspot_y, cursor->image.height);
            ASSERT_EQ(cursor->image.and_mask.size(),
                      static_cast<size_t>(cursor->image.width) * static_cast<size_t>(cursor->image.height));
        }
        EXPECT_FALSE(icon);  // never an icon: the type word says cursor or is damaged
    }
    EXPECT_GT(accepted, 0);  // harmless damage (the reserved bytes, pixel values) still reads
}

// ------------------------------------------------------------------------------------------------
// The program's own icon and cursor, checked against Pillow's reading of the same files

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Pillow's RGBA pixels of a file, 8 hex digits each, top row first; empty when Pillow is missing.
std::string pillow_rgba(const std::string& path) {
    // Error output is discarded, so a failed import leaves only an empty result, which the caller
    // takes as the sign to skip.
    std::string command =
        "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGBA'); "
        "sys.stdout.write(''.join('%02x%02x%02x%02x' % p for p in im.getdata()))\" '" + path + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        ::pclose(pipe);
    }
    return out;
}

TEST(PictavoIcon, MatchesPillow) {
    const std::string path = PICTAVO_SOURCE_DIR "/res/pictavo.ico";
    auto bytes = read_file(path);
    auto icon = parse_icon(blob(bytes), 32, 32);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    EXPECT_EQ(icon->bit_count, 4);
    std::string rgba = pillow_rgba(path);
    // Only the pixel comparison needs Pillow; the size and depth checks above have already run by
    // now.
    if (rgba.empty()) GTEST_SKIP() << "Pillow (python3-pil) is not installed";
    ASSERT_EQ(rgba.size(), 32u * 32u * 8u);
    // The colour table follows the 40-byte header, and 16 entries of four bytes later come the
    // colour rows.
    const uint8_t* table = icon->dib.data() + 40;
    const uint8_t* rows = table + 16 * 4;
    int transparent = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::string px = rgba.substr(static_cast<size_t>(y * 32 + x) * 8, 8);
            bool clear = icon->transparent_at(x, y);
            transparent += clear;
            // The last two of a pixel's eight digits are its alpha, which an icon with a 1-bit
            // mask can only have as 00 or ff.
            ASSERT_EQ(px.substr(6), clear ? "00" : "ff") << x << "," << y;
            // The colour under a transparent pixel is not seen, so it is not compared.
            if (clear) continue;
            // Rows are stored bottom-up, 16 bytes each, with two pixels to a byte and the left one
            // in the high half: x = 5 is the low half of byte 2.
            uint8_t byte = rows[static_cast<size_t>(31 - y) * 16 + static_cast<size_t>(x / 2)];
            int index = x % 2 ? byte & 0x0F : byte >> 4;
            char want[8];
            // Table entries are stored blue, green, red, so they are read backwards to match
            // Pillow's order. The buffer holds six digits and the terminator.
            std::snprintf(want, sizeof want, "%02x%02x%02x", table[index * 4 + 2], table[index * 4 + 1], table[index * 4]);
            ASSERT_EQ(px.substr(0, 6), want) << x << "," << y;
        }
    }
    // Guards against a mask that is all opaque or mostly clear: with fewer than 512 transparent
    // pixels, more than half of the colours were really compared.
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 32 * 32 / 2);
}

TEST(PictavoCursor, HotSpotIsOnTheBlackDot) {
    auto bytes = read_file(PICTAVO_SOURCE_DIR "/res/select.cur");
    auto cursor = parse_cursor(blob(bytes));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->image.width, 32);
    EXPECT_EQ(cursor->image.height, 32);
    EXPECT_EQ(cursor->image.bit_count, 1);
    EXPECT_EQ(cursor->hotspot_x, 13);
    EXPECT_EQ(cursor->hotspot_y, 9);
    // Opaque and black at the hot spot (colour bit 0), opaque white right beside it.
    const auto& dib = cursor->image.dib;
    // Header, two colours of four bytes, and 32 rows of 4 bytes. The lambda below relies on this:
    // the pixels start at 48.
    ASSERT_EQ(dib.size(), 40u + 8u + 128u);
    // Bottom-up rows with the leftmost pixel in the highest bit: for 13, 9 it reads byte 48 + 22 *
    // 4 + 1 = 137 and shifts right by 2. The result is an index into the two colours, not a
    // colour.
    auto colour_bit = [&](int x, int y) { return (dib[48 + static_cast<size_t>(31 - y) * 4 + static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1; };
    EXPECT_FALSE(cursor->image.transparent_at(13, 9));
    EXPECT_EQ(colour_bit(13, 9), 0);
    EXPECT_FALSE(cursor->image.transparent_at(14, 9));
    EXPECT_EQ(colour_bit(14, 9), 1);
    // A corner far from the drawing is clear, so the opaque results above do not come from a mask
    // without any transparency.
    EXPECT_TRUE(cursor->image.transparent_at(31, 0));
}

}  // namespace
