/*
 * Turns pages of pictures into the bytes of one PDF, built up in memory. write_pdf reserves object
 * numbers first and writes each object once its content is known, so an object can refer to one
 * that comes later in the file. PdfFile notes where each object starts, and finish() turns those
 * offsets into the cross-reference table, so it comes last, when every reserved number has been
 * written. Pixels and drawing commands both pass through deflate_bytes on their way into a stream.
 */
#include "print/pdf_writer.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace win16::print {

namespace {

// Numbers in PDF syntax: no exponent, no locale, three decimals are far finer than any printer.
std::string number(double value) {
    if (!(value > -1e9 && value < 1e9)) value = 0;  // NaN or absurd: keep the file valid
    // The range check above limits the text to 15 characters, so the conversion cannot run out of
    // room.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    std::string out(text, result.ptr);
    // Trims "12.500" to "12.5" and "612.000" to "612". Stopping at the point matters: without it
    // "100.000" would go on losing zeros and end as "1".
    while (out.find('.') != std::string::npos && (out.back() == '0' || out.back() == '.')) {
        bool dot = out.back() == '.';
        out.pop_back();
        if (dot) break;
    }
    // A tiny negative such as -0.0001 rounds to "-0.000" and is trimmed to "-0".
    return out == "-0" ? "0" : out;
}

// A PDF literal string: printable ASCII as is, the three special characters escaped, every
// other byte in octal, so that no title can break the file's syntax.
std::string literal(std::string_view text) {
    std::string out = "(";
    for (unsigned char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char octal[5];
            octal[0] = '\\';
            // Byte 0xE9 becomes \351. All three digits are written even for small values, so that
            // a digit following in the text is not read as part of the escape.
            octal[1] = static_cast<char>('0' + (c >> 6));
            octal[2] = static_cast<char>('0' + ((c >> 3) & 7));
            octal[3] = static_cast<char>('0' + (c & 7));
            octal[4] = '\0';
            out += octal;
        }
    }
    return out + ")";
}

std::vector<uint8_t> deflate_bytes(const std::vector<uint8_t>& raw) {
    if (raw.size() > std::numeric_limits<uLong>::max()) throw std::runtime_error("image too large to compress");
    // size goes in as the room available, the worst case for this input, and compress2 sets it to
    // the length really used; the resize below cuts off the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("image compression failed");
    packed.resize(size);
    return packed;
}

std::vector<uint8_t> rgb_bytes(const PdfImage& image) {
    std::vector<uint8_t> rgb;
    // Three bytes a pixel in the order DeviceRGB expects: 0x00336699 gives 33, 66, 99. The top
    // byte is dropped.
    rgb.reserve(image.pixels.size() * 3);
    for (uint32_t p : image.pixels) {
        rgb.push_back(static_cast<uint8_t>(p >> 16));
        rgb.push_back(static_cast<uint8_t>(p >> 8));
        rgb.push_back(static_cast<uint8_t>(p));
    }
    return rgb;
}

// The file as it grows, with the offset of every object for the cross-reference table.
class PdfFile {
public:
    PdfFile() { append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }

    // Object numbers start at 1, because entry 0 of the table heads the free list. The offset
    // stays 0 until begin() fills it in.
    int reserve() {
        offsets_.push_back(0);
        return static_cast<int>(offsets_.size());
    }
    void object(int id, const std::string& body) {
        begin(id);
        append(body);
        append("\nendobj\n");
    }
    void stream(int id, const std::string& dictionary, const std::vector<uint8_t>& data) {
        begin(id);
        // /Length counts the data alone, not the newline put before endstream.
        append("<<" + dictionary + " /Length " + std::to_string(data.size()) + ">>\nstream\n");
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        append("\nendstream\nendobj\n");
    }
    std::vector<uint8_t> finish(int root, int info) {
        // startxref has to give the position of the word xref, so it is noted before anything is
        // appended.
        size_t xref = bytes_.size();
        append("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
        for (size_t offset : offsets_) {
            char line[24];
            // A table entry must be exactly 20 bytes, since readers find entry n by multiplying;
            // the space before the newline makes up the count.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            append(line);
        }
        append("trailer\n<</Size " + std::to_string(offsets_.size() + 1) + " /Root " + ref(root) +
               " /Info " + ref(info) + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        // The bytes are moved out, so the object is of no use after this call.
        return std::move(bytes_);
    }
    static std::string ref(int id) { return std::to_string(id) + " 0 R"; }

private:
    void begin(int id) {
        offsets_[static_cast<size_t>(id - 1)] = bytes_.size();
        append(std::to_string(id) + " 0 obj\n");
    }
    void append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

    std::vector<uint8_t> bytes_;
    std::vector<size_t> offsets_;
};

// The drawing commands of a page: clip, then each image in its box (PDF's y axis points up).
std::string page_content(const PdfPage& page, const std::vector<int>& image_ids) {
    // The y axis is turned over by taking the box's bottom edge from the page height: on a page
    // 842 high, a box with top 50 and height 100 starts at 692. "W n" makes the rectangle the clip
    // without painting it.
    std::string content = "q\n" + number(page.clip.left) + " " +
                          number(page.height - page.clip.top - page.clip.height) + " " +
                          number(page.clip.width) + " " + number(page.clip.height) + " re W n\n";
    for (size_t i = 0; i < page.images.size(); ++i) {
        const PdfBox& box = page.images[i].place;
        // An image fills the unit square, so the matrix scales it to the box and moves it there.
        // Its own q and Q keep one image's matrix from adding to the next.
        content += "q " + number(box.width) + " 0 0 " + number(box.height) + " " + number(box.left) + " " +
                   number(page.height - box.top - box.height) + " cm /Im" + std::to_string(image_ids[i]) +
                   " Do Q\n";
    }
    return content + "Q\n";
}

}  // namespace

std::vector<uint8_t> write_pdf(std::span<const PdfPage> pages, std::string_view title) {
    PdfFile file;
    // These become objects 1, 2 and 3; the first page is then 4, its content 5 and its first image
    // 6.
    int catalog = file.reserve(), tree = file.reserve(), info = file.reserve();
    std::string kids;
    for (const PdfPage& page : pages) {
        int page_id = file.reserve(), content_id = file.reserve();
        std::vector<int> image_ids;
        std::string resources;
        for (const PdfImage& image : page.images) {
            // The factors are widened before multiplying, as the product of two ints could
            // overflow.
            if (image.width <= 0 || image.height <= 0 ||
                image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
                throw std::invalid_argument("image pixels do not match its size");
            int id = file.reserve();
            image_ids.push_back(id);
            resources += " /Im" + std::to_string(id) + " " + PdfFile::ref(id);
            file.stream(id,
                        "/Type /XObject /Subtype /Image /Width " + std::to_string(image.width) + " /Height " +
                            std::to_string(image.height) +
                            " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate false /Filter /FlateDecode",
                        deflate_bytes(rgb_bytes(image)));
        }
        file.stream(content_id, "/Filter /FlateDecode", deflate_bytes([&] {
                        std::string text = page_content(page, image_ids);
                        return std::vector<uint8_t>(text.begin(), text.end());
                    }()));
        file.object(page_id, "<</Type /Page /Parent " + PdfFile::ref(tree) + " /MediaBox [0 0 " +
                                 number(page.width) + " " + number(page.height) + "] /Resources <</XObject <<" +
                                 resources + ">> /ProcSet [/PDF /ImageC]>> /Contents " +
                                 PdfFile::ref(content_id) + ">>");
        kids += " " + PdfFile::ref(page_id);
    }
    // The page tree can only be written now that kids lists every page.
    file.object(tree, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + ">>");
    file.object(catalog, "<</Type /Catalog /Pages " + PdfFile::ref(tree) + ">>");
    file.object(info, "<</Title " + literal(title) + " /Producer (Pictavo)>>");
    return file.finish(catalog, info);
}

}  // namespace win16::print
