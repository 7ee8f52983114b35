// Helpers for the print tests: PDFs rendered by poppler's pdftoppm (a reader nobody here wrote)
// into pixels, pdfinfo's report, and environment changes undone at scope end.
#pragma once

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "test_dib_support.h"

namespace print_test {

// Pixels run row by row from the top left with no padding between rows.
struct Rendered {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    // There is no range check: x equal to width reads the first pixel of the next row, so callers
    // check the size first.
    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Reads a binary PPM (P6, maxval 255) as pdftoppm writes it.
inline std::optional<Rendered> read_ppm(const std::vector<uint8_t>& data) {
    // Only the first 64 bytes are parsed as text; the rest is binary. The minimum keeps the range
    // valid for shorter data, and empty data fails at the first read below.
    std::string header(data.begin(), data.begin() + std::min<size_t>(data.size(), 64));
    std::istringstream in(header);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    if (!(in >> magic >> width >> height >> maxval) || magic != "P6" || maxval != 255 || width <= 0 || height <= 0)
        return std::nullopt;
    // The stream stands just after maxval, and exactly one whitespace byte separates it from the
    // pixels. With "P6\n200 100\n255\n" that is 14 + 1 = 15. Skipping more could swallow pixel
    // bytes that look like blanks.
    size_t start = static_cast<size_t>(in.tellg()) + 1;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Refuses a truncated file before the loop indexes into it; 200 x 100 needs 60000 bytes after
    // the header.
    if (data.size() < start + 3 * count) return std::nullopt;
    Rendered r{width, height, std::vector<uint32_t>(count)};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &data[start + 3 * i];
        r.pixels[i] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    return r;
}

// The first page of a PDF as pdftoppm draws it at dpi dots per inch.
inline std::optional<Rendered> render_pdf(const std::vector<uint8_t>& pdf, int dpi, int page = 1) {
    dib_test::TempFolder folder;
    std::string in = folder.file("in.pdf"), out = folder.file("page");
    if (!dib_test::write_file(in, pdf)) return std::nullopt;
    // The same number for -f and -l draws one page, and -singlefile keeps the page number out of
    // the output name, so the result is exactly page.ppm.
    if (!dib_test::run_program({"/usr/bin/pdftoppm", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                                std::to_string(page), "-singlefile", in, out}))
        return std::nullopt;
    return read_ppm(dib_test::read_file(out + ".ppm"));
}

// pdfinfo's "Key: value" lines.
inline std::string pdf_info(const std::vector<uint8_t>& pdf, const std::string& key) {
    dib_test::TempFolder folder;
    std::string in = folder.file("in.pdf"), report = folder.file("info.txt");
    if (!dib_test::write_file(in, pdf) || !dib_test::run_program({"/usr/bin/pdfinfo", in}, report)) return "<pdfinfo failed>";
    // The pointer and the length come from two separate reads; both temporaries live until the end
    // of this statement, by which time the string has its own copy.
    std::istringstream lines(std::string(reinterpret_cast<const char*>(dib_test::read_file(report).data()),
                                         dib_test::read_file(report).size()));
    // The colon belongs to the match, so that a key "Page" does not find the line "Pages:".
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + ":", 0) == 0) {
            size_t value = line.find_first_not_of(' ', key.size() + 1);
            return value == std::string::npos ? "" : line.substr(value);
        }
    // The bracketed texts tell a missing key or a failed run apart from an empty value when a
    // comparison prints them.
    return "<no " + key + ">";
}

// Sets (or with null removes) an environment variable until scope end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, since setenv and unsetenv may invalidate the
        // pointer from getenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Scopes for the same variable may nest: the inner one ends first and puts back the outer
    // one's value.
    ~ScopedEnv() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    // Empty means the variable was not set, which is not the same as set to an empty text.
    std::optional<std::string> old_;
};

// Compares each channel by itself and ignores the top byte: 0xFF0000 and 0xFC0000 are near,
// 0xFB0000 is not. The casts to int keep a negative difference from wrapping.
inline bool near(uint32_t a, uint32_t b, int tolerance = 3) {
    for (int s : {16, 8, 0})
        if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > tolerance) return false;
    return true;
}

inline std::string hex(uint32_t c) {
    // Room for six digits and the end mark; a value above 0xFFFFFFF would lose its last digit.
    char text[8];
    std::snprintf(text, sizeof text, "%06X", c);
    return text;
}

}  // namespace print_test
