/*
 * Opens DejaVu faces through FreeType and turns their characters into cached one-byte-per-pixel
 * glyphs. FontLibrary maps a face name to a file and shares one SizedFont per file and height. A
 * SizedFont does nothing until its metrics, usability or a glyph is asked for; load then opens the
 * face, and choose_size fits it to the height and measures it. Each font co-owns the FreeType
 * library handle, so fonts may outlive the FontLibrary that made them. If a face cannot be opened,
 * the metrics are computed from the height alone and the glyphs stay empty.
 */
#include "gdi/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace win16::gdi {

namespace {
constexpr int kLargestCell = 1024;  // nothing on a screen needs more; bounds the glyph sizes
}  // namespace

// The FreeType library handle, shared by every face opened from it so that it outlives them.
class FreeTypeLibrary {
public:
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            std::fputs("win16: FreeType could not start; text will not be drawn\n", stderr);
        }
    }
    ~FreeTypeLibrary() {
        if (library_) FT_Done_FreeType(library_);
    }
    // A copy would release the same library handle twice.
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library get() const { return library_; }

    // Says once per file that it could not be opened.
    void report_missing(const std::string& path) {
        if (!reported_.insert(path).second) return;
        std::fprintf(stderr, "win16: cannot open the font file %s; text will not be drawn\n",
                     path.c_str());
    }

private:
    FT_Library library_ = nullptr;
    std::set<std::string> reported_;
};

// Runs only for a face that was opened, since unique_ptr does not call its deleter on null.
void SizedFont::FaceDeleter::operator()(void* face) const {
    FT_Done_Face(static_cast<FT_Face>(face));
}

SizedFont::SizedFont(std::shared_ptr<FreeTypeLibrary> library, const std::string& path,
                     int cell_height, bool bold)
    : library_(std::move(library)), path_(path), cell_height_(cell_height), bold_(bold) {}

void SizedFont::load() const {
    if (loaded_) return;
    // Set before the work, so a file that fails to open is not tried again at every call.
    loaded_ = true;
    metrics_.bold = bold_;
    FT_Face face = nullptr;
    if (library_->get() && FT_New_Face(library_->get(), path_.c_str(), 0, &face) == 0) {
        face_holder_.reset(face);
        face_ = face;
    } else {
        library_->report_missing(path_);
    }
    // Runs without a face too, so that the metrics are filled either way. The clamp also makes the
    // negation in choose_size safe from overflow.
    choose_size(std::clamp(cell_height_, -kLargestCell, kLargestCell));
}

SizedFont::~SizedFont() {
    glyphs_.clear();
    // FT_Done_FreeType destroys the faces still open in the library, so releasing this one
    // afterwards would touch freed memory.
    face_holder_.reset();  // before library_ goes
}

// A positive height is the whole cell: the largest em size whose ascent and descent fit, the
// pixels left over going below the baseline. A negative one is the em size itself.
void SizedFont::choose_size(int cell_height) const {
    int wanted = cell_height == 0 ? 16 : cell_height;
    auto* face = static_cast<FT_Face>(face_);
    if (!face) {
        // Without a face, the cell is taken as 7/6 of the em size, rounded up: -12 gives a height
        // of 14, split into ascent 11 and descent 3.
        int height = wanted < 0 ? (-wanted * 7 + 5) / 6 : wanted;
        metrics_.height = height;
        metrics_.ascent = height * 4 / 5;
        metrics_.descent = height - metrics_.ascent;
        metrics_.average_width = std::max(1, height / 2);
        metrics_.max_width = height;
        return;
    }
    // FreeType gives these sizes in 1/64 pixel, and adding 63 before the shift rounds up: an
    // ascender of 700 becomes 11 pixels. The descender is negative below the baseline, hence the
    // sign change.
    auto apply = [&](int ppem) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
        const FT_Size_Metrics& m = face->size->metrics;
        metrics_.ascent = static_cast<int>((m.ascender + 63) >> 6);
        metrics_.descent = static_cast<int>((-m.descender + 63) >> 6);
        metrics_.max_width = static_cast<int>((m.max_advance + 63) >> 6);
        metrics_.height = metrics_.ascent + metrics_.descent;
        metrics_.internal_leading = metrics_.height - ppem;
    };
    if (wanted < 0) {
        apply(-wanted);
    } else {
        // Tries smaller em sizes until the cell fits. If 16 is wanted and em 14 gives 17 but em 13
        // gives 15, it stops at 13 and the descent gets the spare pixel. The height must be raised
        // last, because both additions before it use the difference.
        int ppem = wanted;
        apply(ppem);
        while (ppem > 1 && metrics_.height > wanted) apply(--ppem);
        metrics_.descent += std::max(0, wanted - metrics_.height);
        metrics_.internal_leading += std::max(0, wanted - metrics_.height);
        metrics_.height = std::max(metrics_.height, wanted);
    }
    // Must follow the final size: render caches the glyph at whatever size the face has now.
    metrics_.average_width = render(U'x').advance;
}

const Glyph& SizedFont::glyph(char32_t ch) {
    load();
    return render(ch);
}

// Does not call load, because choose_size uses it while loading; outside callers go through glyph.
const Glyph& SizedFont::render(char32_t ch) const {
    auto found = glyphs_.find(ch);
    if (found != glyphs_.end()) return found->second;
    // The empty entry goes in first, so a failed character is remembered as blank with no advance.
    // References into the map stay valid as more glyphs are added.
    Glyph& g = glyphs_[ch];
    auto* face = static_cast<FT_Face>(face_);
    if (!face) return g;
    FT_UInt index = FT_Get_Char_Index(face, ch);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
    // Rounded to the nearest pixel, unlike the metrics.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return g;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.coverage.assign(static_cast<size_t>(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
        // Rows are pitch bytes apart and hold 8 pixels per byte, leftmost in the high bit: x = 10
        // is bit 5 of byte 1.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < g.width; ++x)
            g.coverage[static_cast<size_t>(y) * g.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return g;
}

FontLibrary::FontLibrary(std::string directory)
    : directory_(std::move(directory)), library_(std::make_shared<FreeTypeLibrary>()) {}
FontLibrary::~FontLibrary() = default;

namespace {
std::string lowercase(std::string_view text) {
    std::string out(text);
    // The cast matters because std::tolower is undefined for negative char values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string font_file(std::string_view face, bool bold) {
    std::string name = lowercase(face);
    if (name == "system") return "DejaVuSans-Bold.ttf";
    if (name == "courier" || name == "courier new" || name == "terminal" || name == "fixedsys")
        return bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf";
    return bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}
}  // namespace

std::shared_ptr<SizedFont> FontLibrary::font(std::string_view face, int cell_height, bool bold) {
    std::string file = font_file(face, bold);
    // Taken from the file, not the argument: "System" is bold even when bold is false.
    bool bold_file = file.find("Bold") != std::string::npos;
    // Different names that lead to the same file share a font, and the file name already tells
    // bold from regular.
    std::string key = file + "/" + std::to_string(cell_height);
    // The cache holds weak references, so a font closes its face when its last user lets go and is
    // made afresh on the next request.
    if (auto existing = cache_[key].lock()) return existing;
    auto made = std::make_shared<SizedFont>(library_, directory_ + file, cell_height, bold_file);
    cache_[key] = made;
    return made;
}

char32_t cp1252_to_unicode(uint8_t byte) {
    // 0x80-0x9F differ from Latin-1; the five unassigned codes stay as they are.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // 0x80 becomes 0x20AC, while 0xE9 stays 0xE9.
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

}  // namespace win16::gdi
