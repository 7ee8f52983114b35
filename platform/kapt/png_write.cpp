// The PNG writer. libpng reports failures by longjmp, so everything that owns memory lives in
// write_png_file's frame and the function that calls setjmp holds only plain values.
#include "png_write.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

namespace kapt {

namespace {

// Writes a packed DIB as a PNG in two passes over its rows. write_png_file checks the layout, then
// few_colours reads rows until it has the whole palette or meets one colour too many, which
// settles palette against RGB. run_libpng then reads the rows again, packs each and hands it to
// libpng. DibRows hides depth and row order from both passes, and both use the same one-row pixel
// buffer. The libpng callbacks reach the sink and the message buffer through the PngJob pointer.
constexpr size_t kMostPaletteColours = 256;

// The picture's rows, top row first, as 0x00RRGGBB pixels.
class DibRows {
public:
    // Nothing is copied: the DIB's bytes and the layout must both outlive this object.
    DibRows(std::span<const uint8_t> dib, const DibLayout& layout)
        : layout_(layout), table_(dib.data() + layout.header_size), bits_(dib.data() + layout.bits_offset()),
          stride_(dib_stride(layout.width, layout.bits)) {}

    // The caller's buffer must hold the layout's width in pixels, and y must lie between 0 and
    // height - 1.
    void read(int y, uint32_t* out) const {
        // A bottom-up DIB stores its last row first: with height 10, row 0 of the picture is
        // stored row 9.
        int stored = layout_.top_down ? y : layout_.height - 1 - y;
        const uint8_t* row = bits_ + static_cast<size_t>(stored) * stride_;
        int width = layout_.width;
        switch (layout_.bits) {
        case 24:
            for (int x = 0; x < width; ++x, row += 3)
                out[x] = (uint32_t{row[2]} << 16) | (uint32_t{row[1]} << 8) | row[0];
            break;
        case 8:
            for (int x = 0; x < width; ++x) out[x] = table_colour(row[x]);
            break;
        case 4:
            // The left pixel of each pair sits in the high four bits: byte 0x3A gives index 3,
            // then 10.
            for (int x = 0; x < width; ++x) out[x] = table_colour((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
            break;
        default:  // 1
            // The leftmost pixel is the highest bit: x = 9 reads bit 6 of the second byte.
            for (int x = 0; x < width; ++x) out[x] = table_colour((row[x / 8] >> (7 - x % 8)) & 1);
            break;
        }
    }

private:
    // An index past the colour table shows black, as readers of such files show it.
    uint32_t table_colour(unsigned index) const {
        if (index >= layout_.colours) return 0;
        const uint8_t* q = table_ + size_t{4} * index;  // blue, green, red, reserved
        return (uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0];
    }

    const DibLayout& layout_;
    const uint8_t* table_;
    const uint8_t* bits_;
    size_t stride_;
};

// The picture's colours in ascending order when there are at most 256, else none. Runs of one
// colour, which screens are made of, cost one comparison a pixel.
std::vector<uint32_t> few_colours(const DibRows& rows, const DibLayout& layout, std::vector<uint32_t>& line) {
    std::vector<uint32_t> colours;
    colours.reserve(kMostPaletteColours);
    // The flag is needed because black is 0, the value that last starts with.
    bool have_last = false;
    uint32_t last = 0;
    for (int y = 0; y < layout.height; ++y) {
        rows.read(y, line.data());
        for (uint32_t pixel : line) {
            if (have_last && pixel == last) continue;
            have_last = true;
            last = pixel;
            // Inserting at the lower bound keeps the list sorted throughout, and pack_row's binary
            // search depends on that order.
            auto at = std::lower_bound(colours.begin(), colours.end(), pixel);
            if (at != colours.end() && *at == pixel) continue;
            // The 257th distinct colour ends the scan. An empty result can only mean this, since
            // png_writable has ruled out pictures without pixels.
            if (colours.size() == kMostPaletteColours) return {};
            colours.insert(at, pixel);
        }
    }
    return colours;
}

// PNG palette indices take 1, 2, 4 or 8 bits, so the count is rounded up to the next of these: 5
// colours need 4 bits, 17 need 8.
int palette_depth(size_t colours) {
    if (colours <= 2) return 1;
    if (colours <= 4) return 2;
    if (colours <= 16) return 4;
    return 8;
}

// Everything the libpng run needs, prepared before it starts; no member allocates during the run.
struct PngJob {
    // The pointers are borrowed from write_png_file, whose locals stay alive until run_libpng has
    // returned.
    const DibLayout* layout = nullptr;
    const DibRows* rows = nullptr;
    const std::vector<uint32_t>* palette = nullptr;  // empty: 24-bit RGB
    uint32_t* line = nullptr;                         // one row of pixels
    png_byte* packed = nullptr;                       // one row as the file stores it
    ByteSink* sink = nullptr;
    bool sink_failed = false;
    // A fixed buffer lets report_error keep the reason without allocating. While it is empty,
    // libpng has reported no error.
    char message[128] = "";
};

// libpng requires that its error handler not return, hence the jump. The text is copied first, cut
// to 127 characters if longer.
void report_error(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message ? message : "libpng failed");
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// An exception must not travel through libpng's C frames, so it becomes a flag here. libpng then
// runs on to the end with its output dropped, and write_png_file turns the flag into an error.
void write_bytes(png_structp png, png_bytep data, size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (job->sink_failed) return;
    try {
        job->sink->write(std::span<const uint8_t>(data, length));
    } catch (...) {  // a memory sink that cannot grow; the file sink keeps its own error
        job->sink_failed = true;
    }
}

// Given a null flush function, libpng would fall back on its own, which takes the io pointer for a
// FILE; here that pointer is the PngJob.
void flush_nothing(png_structp) {}

// One row in the file's form: RGB triples, or palette indices packed from the high bit down.
void pack_row(const PngJob& job, int depth) {
    int width = job.layout->width;
    if (job.palette->empty()) {
        for (int x = 0; x < width; ++x) {
            job.packed[3 * x] = static_cast<png_byte>(job.line[x] >> 16);
            job.packed[3 * x + 1] = static_cast<png_byte>(job.line[x] >> 8);
            job.packed[3 * x + 2] = static_cast<png_byte>(job.line[x]);
        }
        return;
    }
    const std::vector<uint32_t>& palette = *job.palette;
    int per_byte = 8 / depth;
    // Indices are ORed in below, so the previous row's bits must be cleared first. The byte count
    // rounds up: 10 pixels at depth 2 fill (10 + 3) / 4 = 3 bytes.
    std::fill(job.packed, job.packed + (width + per_byte - 1) / per_byte, png_byte{0});
    bool have_last = false;
    uint32_t last = 0;
    unsigned index = 0;
    for (int x = 0; x < width; ++x) {
        if (!have_last || job.line[x] != last) {
            have_last = true;
            last = job.line[x];
            // No check for a miss is needed, because few_colours saw every pixel of these same
            // rows before it returned a palette.
            index = static_cast<unsigned>(std::lower_bound(palette.begin(), palette.end(), last) - palette.begin());
        }
        // At depth 2, pixel 5 is the second in byte 1, so its shift is 8 - 2 * 2 = 4.
        int shift = 8 - depth * (x % per_byte + 1);
        job.packed[x / per_byte] = static_cast<png_byte>(job.packed[x / per_byte] | (index << shift));
    }
}

bool run_libpng(PngJob& job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, report_error, ignore_warning);
    if (!png) {
        std::snprintf(job.message, sizeof job.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A libpng error after this point comes back here as a second return from setjmp. png and info
    // are set before it and not changed afterwards, so they still hold their values for the
    // clean-up.
    if (!info || setjmp(png_jmpbuf(png))) {
        // The message is still empty when the info structure could not be created, as no error
        // handler ran.
        if (!job.message[0]) std::snprintf(job.message, sizeof job.message, "out of memory");
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &job, write_bytes, flush_nothing);
    const DibLayout& layout = *job.layout;
    const std::vector<uint32_t>& palette = *job.palette;
    int depth = palette.empty() ? 8 : palette_depth(palette.size());
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height), depth,
                 palette.empty() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) {
        png_color entries[kMostPaletteColours];
        for (size_t i = 0; i < palette.size(); ++i)
            entries[i] = png_color{static_cast<png_byte>(palette[i] >> 16), static_cast<png_byte>(palette[i] >> 8),
                                   static_cast<png_byte>(palette[i])};
        // libpng copies the entries, so the array may go out of scope before the header is
        // written.
        png_set_PLTE(png, info, entries, static_cast<int>(palette.size()));
    }
    png_write_info(png, info);
    for (int y = 0; y < layout.height; ++y) {
        job.rows->read(y, job.line);
        pack_row(job, depth);
        png_write_row(png, job.packed);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // True says only that libpng finished; the caller still has to look at sink_failed.
    return true;
}

}  // namespace

// DibRows::read treats any depth other than 24, 8 and 4 as 1 bit, so a depth added here needs a
// case there too.
bool png_writable(const DibLayout& layout) {
    return layout.compression == 0 && (layout.bits == 1 || layout.bits == 4 || layout.bits == 8 || layout.bits == 24) &&
           layout.width > 0 && layout.height > 0;
}

bool write_png_file(std::span<const uint8_t> packed_dib, ByteSink& sink, std::string& error) {
    DibLayout layout;
    if (!parse_dib_layout(packed_dib, layout, error)) return false;
    if (!png_writable(layout)) {
        error = "only uncompressed pictures of 1, 4, 8 or 24 bits per pixel are written as PNG";
        return false;
    }
    DibRows rows(packed_dib, layout);
    // few_colours walks this whole vector for each row, so its size must be exactly the width.
    std::vector<uint32_t> line(static_cast<size_t>(layout.width));
    std::vector<uint32_t> palette = few_colours(rows, layout, line);
    // Three bytes a pixel is the RGB case; a palette row needs at most one byte a pixel and fits
    // as well.
    std::vector<png_byte> packed(static_cast<size_t>(layout.width) * 3);

    PngJob job;
    job.layout = &layout;
    job.rows = &rows;
    job.palette = &palette;
    job.line = line.data();
    job.packed = packed.data();
    job.sink = &sink;
    if (!run_libpng(job)) {
        error = job.message;
        return false;
    }
    if (job.sink_failed) {
        error = "out of memory";
        return false;
    }
    return true;
}

}  // namespace kapt
