// Fonts through FreeType: a face file opened at one cell height, its monochrome glyphs cached.
// Monochrome rendering keeps text crisp, identical on every run, and exactly invertible.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win16::gdi {

class FreeTypeLibrary;

// One glyph as coverage bits (1 byte per pixel, 0 or 1), placed relative to the pen position on
// the baseline: its top-left pixel is at (pen.x + left, baseline - top).
struct Glyph {
    int width = 0, rows = 0;
    int left = 0, top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;  // width * rows
};

struct FontMetrics {
    int height = 0;            // ascent + descent: the text cell
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;  // height minus the em size
    int average_width = 0;
    int max_width = 0;
    bool bold = false;
};

class SizedFont {
public:
    // A missing or unreadable file gives a font that draws nothing but keeps sensible metrics.
    SizedFont(std::shared_ptr<FreeTypeLibrary> library, const std::string& path, int cell_height,
              bool bold);
    ~SizedFont();
    SizedFont(const SizedFont&) = delete;
    SizedFont& operator=(const SizedFont&) = delete;

    const FontMetrics& metrics() const {
        load();
        return metrics_;
    }
    bool usable() const {
        load();
        return face_ != nullptr;
    }
    // The glyph of a Unicode character (the missing-glyph box when the face has none).
    const Glyph& glyph(char32_t ch);

private:
    // The face is opened on first use: a program that draws no text (a one-shot grab) never
    // pays for the font files and their hinting programs.
    void load() const;
    void choose_size(int cell_height) const;
    const Glyph& render(char32_t ch) const;

    std::shared_ptr<FreeTypeLibrary> library_;
    std::string path_;
    int cell_height_ = 0;
    bool bold_ = false;
    mutable bool loaded_ = false;
    struct FaceDeleter { void operator()(void* face) const; };
    mutable std::unique_ptr<void, FaceDeleter> face_holder_;
    mutable void* face_ = nullptr;  // FT_Face, kept opaque so that FreeType stays out of this header
    mutable FontMetrics metrics_;
    mutable std::map<char32_t, Glyph> glyphs_;
};

// The fonts in use, shared by every font object of the same face and size.
class FontLibrary {
public:
    // directory holds the DejaVu files and ends with '/'.
    explicit FontLibrary(std::string directory = "/usr/share/fonts/truetype/dejavu/");
    ~FontLibrary();
    FontLibrary(FontLibrary&&) = default;
    FontLibrary& operator=(FontLibrary&&) = default;
    // face: "System" -> DejaVu Sans Bold; "Helv", "MS Sans Serif" and any unknown name ->
    // DejaVu Sans (bold when asked); "Courier", "Terminal", "Fixedsys" -> DejaVu Sans Mono.
    // cell_height > 0 is the text cell height, < 0 the em height (as the platform's lfHeight).
    std::shared_ptr<SizedFont> font(std::string_view face, int cell_height, bool bold);

private:
    std::string directory_;
    std::shared_ptr<FreeTypeLibrary> library_;
    std::map<std::string, std::weak_ptr<SizedFont>> cache_;
};

// Text is Windows-1252 on input.
char32_t cp1252_to_unicode(uint8_t byte);

}  // namespace win16::gdi
