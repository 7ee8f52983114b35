/*
 * Finds entries in a module's compiled resource tables by type and by name or number, and turns
 * the bytes of icon and cursor files into images. A lookup reduces the caller's name to a key,
 * scans the table in order and returns a pointer into the module's own data, or null. Parsing
 * first checks the whole directory, then picks one entry and decodes that image alone. No state is
 * kept between calls, and a file that fails a check gives an empty result.
 */
#include "kernel/resource_lookup.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace win16::res {

namespace {

// ----------------------------------------------------------------------------------------------
// Names

struct Key {
    bool is_number = false;
    uint16_t number = 0;
    const char* text = nullptr;
};

// A pointer value below 0x10000 is a number and must not be dereferenced, so that test comes
// first. "#123" becomes the number 123, while "#12x" and a lone "#" stay text. A text key borrows
// the caller's string.
Key key_of(LPCSTR name) {
    Key key;
    auto value = reinterpret_cast<uintptr_t>(name);
    if (value < 0x10000) {  // MAKEINTRESOURCE
        key.is_number = true;
        key.number = static_cast<uint16_t>(value);
        return key;
    }
    if (name[0] == '#' && name[1] != '\0') {
        uint32_t n = 0;
        const char* p = name + 1;
        // Stopping once n passes 0xFFFF keeps it from overflowing, however many digits follow.
        // "#70000" ends with n at 70000, fails the range test below and is looked up as text.
        for (; *p >= '0' && *p <= '9' && n <= 0xFFFF; ++p) n = n * 10 + static_cast<uint32_t>(*p - '0');
        if (*p == '\0' && n <= 0xFFFF) {
            key.is_number = true;
            key.number = static_cast<uint16_t>(n);
            return key;
        }
    }
    key.text = name;
    return key;
}

bool same_text(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    // Equal only if both strings ended together, so "ICON" does not match "ICONS".
    return *a == *b;
}

bool matches(const Resource& r, const Key& name) {
    // Number 0, which a null name pointer turns into, matches nothing.
    if (name.is_number) return r.name == nullptr && name.number != 0 && r.id == name.number;
    return r.name != nullptr && same_text(r.name, name.text);
}

// ----------------------------------------------------------------------------------------------
// Icon and cursor files: a 6-byte directory header, 16-byte entries, then each image as a
// BITMAPINFOHEADER, colour table, colour (XOR) rows and mask (AND) rows, both bottom-up.

constexpr size_t kDirHeader = 6, kDirEntry = 16, kInfoHeader = 40;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Rows are padded to whole 32-bit words: 32 pixels of 1 bit take 4 bytes, 33 take 8.
size_t row_bytes(int width, int bits) { return ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4; }

struct Entry {
    int width, height;   // as the directory gives them (0 means 256)
    int bit_count;       // icons: bits per pixel as listed; cursors: none
    int hot_x, hot_y;    // cursors only
    uint32_t size, offset;
};

// The directory of an icon (type 1) or cursor (type 2) file, or nothing if it is damaged.
std::optional<std::vector<Entry>> read_directory(Blob file, uint16_t type) {
    if (file.data == nullptr || file.size < kDirHeader) return std::nullopt;
    const uint8_t* d = file.data;
    uint16_t count = le16(d + 4);
    if (le16(d) != 0 || le16(d + 2) != type || count == 0) return std::nullopt;
    if (kDirHeader + kDirEntry * count > file.size) return std::nullopt;
    std::vector<Entry> entries;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* e = d + kDirHeader + kDirEntry * i;
        // Bytes 4 to 7 of an entry depend on the file type: an icon has its bit count in the last
        // two, a cursor has its hot spot's x and y there.
        Entry entry{e[0] ? e[0] : 256, e[1] ? e[1] : 256, type == 1 ? le16(e + 6) : 0,
                    type == 2 ? le16(e + 4) : 0, type == 2 ? le16(e + 6) : 0, le32(e + 8), le32(e + 12)};
        // Comparing with what remains after the offset avoids adding two 32-bit values, whose sum
        // could wrap and pass.
        if (entry.offset > file.size || entry.size > file.size - entry.offset) return std::nullopt;
        entries.push_back(entry);
    }
    return entries;
}

// Checks one image and splits it into the colour DIB and the mask.
std::optional<IconImage> read_image(Blob file, const Entry& entry) {
    const uint8_t* p = file.data + entry.offset;
    size_t avail = entry.size;
    if (avail < kInfoHeader || le32(p) != kInfoHeader) return std::nullopt;  // also refuses PNG images
    int32_t width = static_cast<int32_t>(le32(p + 4));
    int32_t double_height = static_cast<int32_t>(le32(p + 8));
    uint16_t planes = le16(p + 12), bits = le16(p + 14);
    uint32_t compression = le32(p + 16), colours_used = le32(p + 32);
    // The stored height counts colour and mask rows together, so it must be even. These limits
    // also keep the size sums below small.
    if (width < 1 || width > 256 || double_height < 2 || double_height > 512 || double_height % 2 != 0)
        return std::nullopt;
    if (planes != 1 || compression != 0) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    size_t max_colours = bits <= 8 ? (size_t{1} << bits) : 256;
    if (colours_used > max_colours) return std::nullopt;
    // A count of 0 means a full table up to 8 bits, 16 colours at 4 bits for instance, and no
    // table above that.
    size_t colours = colours_used ? colours_used : (bits <= 8 ? max_colours : 0);

    int height = double_height / 2;
    size_t table = colours * 4;
    size_t xor_bytes = row_bytes(width, bits) * static_cast<size_t>(height);
    size_t mask_stride = row_bytes(width, 1);
    size_t and_bytes = mask_stride * static_cast<size_t>(height);
    // A 32 by 32 image of 4 bits needs 40 + 64 + 512 + 128 = 744 bytes. Past this check the copy
    // and the mask loop stay inside the entry.
    if (kInfoHeader + table + xor_bytes + and_bytes > avail) return std::nullopt;

    IconImage image;
    image.width = width;
    image.height = height;
    image.bit_count = bits;
    image.dib.assign(p, p + kInfoHeader + table + xor_bytes);
    // The copy leaves the mask rows out, so its header must give the height of the colour rows
    // alone.
    put32(image.dib.data() + 8, static_cast<uint32_t>(height));
    put32(image.dib.data() + 20, static_cast<uint32_t>(xor_bytes));  // biSizeImage

    const uint8_t* mask = p + kInfoHeader + table + xor_bytes;
    image.and_mask.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // The mask is unpacked to one value per pixel, top row first, with the high bit of each
        // byte as the leftmost pixel.
        const uint8_t* row = mask + mask_stride * static_cast<size_t>(height - 1 - y);  // bottom-up
        for (int x = 0; x < width; ++x)
            image.and_mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return image;
}

}  // namespace

const Resource* find_resource(const Module& module, Type type, LPCSTR name) {
    Key key = key_of(name);
    for (size_t i = 0; i < module.count; ++i) {
        const Resource& r = module.resources[i];
        if (r.type == type && r.type_name == nullptr && matches(r, key)) return &r;
    }
    return nullptr;
}

const Resource* find_resource(const Module& module, LPCSTR type, LPCSTR name) {
    Key type_key = key_of(type);
    // Numbered types go to the other overload, which skips entries that carry a type name, since
    // their type field is 0 and says nothing.
    if (type_key.is_number) return find_resource(module, static_cast<Type>(type_key.number), name);
    Key key = key_of(name);
    for (size_t i = 0; i < module.count; ++i) {
        const Resource& r = module.resources[i];
        if (r.type_name != nullptr && same_text(r.type_name, type_key.text) && matches(r, key)) return &r;
    }
    return nullptr;
}

const char* find_string(const Module& module, uint16_t id) {
    // String 35 is in block 35 / 16 + 1 = 3, which covers ids 32 to 47. The block lists just the
    // defined strings, hence the search by id.
    const Resource* block = find_resource(module, Type::String, MAKEINTRESOURCE(id / 16 + 1));
    if (block == nullptr) return nullptr;
    const auto* table = static_cast<const StringTable*>(block->data);
    for (uint16_t i = 0; i < table->count; ++i)
        if (table->items[i].id == id) return table->items[i].text;
    return nullptr;
}

std::optional<IconImage> parse_icon(Blob file, int want_w, int want_h) {
    auto entries = read_directory(file, 1);
    if (!entries) return std::nullopt;
    const Entry* best = nullptr;
    auto distance = [&](const Entry& e) { return std::abs(e.width - want_w) + std::abs(e.height - want_h); };
    for (const Entry& e : *entries) {
        // The nearest size wins, measured as the sum of the width and height differences. At equal
        // distance more colours win, and a full tie keeps the earlier entry.
        if (!best || distance(e) < distance(*best) ||
            (distance(e) == distance(*best) && e.bit_count > best->bit_count))
            best = &e;
    }
    return read_image(file, *best);
}

std::optional<CursorFile> parse_cursor(Blob file) {
    auto entries = read_directory(file, 2);
    if (!entries) return std::nullopt;
    // The first entry exists because a directory with a count of 0 was refused. It serves when no
    // entry is 32 by 32.
    const Entry* chosen = &entries->front();
    for (const Entry& e : *entries)
        if (e.width == 32 && e.height == 32) {
            chosen = &e;
            break;
        }
    auto image = read_image(file, *chosen);
    // The hot spot is checked against the decoded image's size, as the directory's own width and
    // height are never compared with it.
    if (!image || chosen->hot_x >= image->width || chosen->hot_y >= image->height) return std::nullopt;
    return CursorFile{std::move(*image), chosen->hot_x, chosen->hot_y};
}

}  // namespace win16::res
