/*
 * Walks an RLE bitmap stream in byte pairs and writes its pixels into a buffer whose first row is
 * the top one. A nonzero first byte repeats the second as pixels; a zero one turns the second into
 * an escape code or the length of a run of literal pixels. The handlers share one read position,
 * which only moves forward, and one pixel position. Every pixel goes through put, which checks the
 * bitmap's bounds and the colour table, so the handlers check only the input length.
 */
#include "gdi/dib_rle.h"

#include "gdi/colour.h"
#include "win16.h"

namespace win16::gdi {

namespace {
class RleDecoder {
public:
    RleDecoder(const DibLayout& layout, const std::vector<uint32_t>& colours, const uint8_t* data,
               size_t size, PixelBuffer& out)
        : layout_(layout), colours_(colours), data_(data), size_(size), out_(out),
          four_bits_(layout.compression == BI_RLE4) {}

    bool run(std::string& error) {
        for (;;) {
            if (at_ + 2 > size_) {
                if (y_ >= layout_.height) return true;  // every row closed; the marker is missing
                return fail(error, "the compressed bits end before the end-of-bitmap marker");
            }
            uint8_t count = data_[at_], value = data_[at_ + 1];
            at_ += 2;
            if (count > 0) {
                encoded_run(count, value);
                continue;
            }
            switch (value) {
            case 0:  // end of line
                x_ = 0;
                // y_ stops at height, so surplus end-of-line markers are harmless: put writes
                // nothing there.
                if (y_ < layout_.height) ++y_;
                break;
            case 1: return true;          // end of bitmap
            case 2:
                if (!delta(error)) return false;
                break;
            default:
                if (!absolute_run(value, error)) return false;
                break;
            }
        }
    }

private:
    static bool fail(std::string& error, const char* reason) {
        error = reason;
        return false;
    }

    // The stream runs bottom-up, so with height 10 its row 0 lands in row 9 of out_. Pixels the
    // stream skips are not touched and keep what out_ held.
    void put(unsigned index) {
        if (x_ < layout_.width && y_ < layout_.height) {
            uint32_t colour = index < colours_.size() ? colours_[index] : kBlack;
            out_.row(layout_.height - 1 - y_)[x_] = colour;
        }
        if (x_ < layout_.width) ++x_;  // pixels past the row's end are dropped
    }

    // In RLE4 the two nibbles alternate, high one first: count 5 with value 0x12 puts 1, 2, 1, 2,
    // 1.
    void encoded_run(int count, uint8_t value) {
        for (int k = 0; k < count; ++k) {
            if (!four_bits_) put(value);
            else put((k & 1) ? value & 0x0F : value >> 4);
        }
    }

    bool absolute_run(int count, std::string& error) {
        // An odd RLE4 count still takes its last byte whole: 5 pixels need 3 bytes, and the
        // padding then moves at_ by 4.
        size_t bytes = four_bits_ ? static_cast<size_t>(count + 1) / 2 : static_cast<size_t>(count);
        if (at_ + bytes > size_) return fail(error, "an absolute run is cut short");
        for (int k = 0; k < count; ++k) {
            uint8_t byte = data_[at_ + (four_bits_ ? static_cast<size_t>(k / 2) : static_cast<size_t>(k))];
            put(!four_bits_ ? byte : ((k & 1) ? byte & 0x0F : byte >> 4));
        }
        at_ += bytes + (bytes & 1);  // runs are padded to 16 bits
        return true;
    }

    bool delta(std::string& error) {
        if (at_ + 2 > size_) return fail(error, "a delta is cut short");
        x_ += data_[at_];
        y_ += data_[at_ + 1];
        at_ += 2;
        // x_ may equal width, the position a full row ends at, but y_ must still name a row.
        if (x_ > layout_.width || y_ >= layout_.height) return fail(error, "a delta leaves the bitmap");
        return true;
    }

    const DibLayout& layout_;
    const std::vector<uint32_t>& colours_;
    const uint8_t* data_;
    size_t size_;
    PixelBuffer& out_;
    bool four_bits_;
    size_t at_ = 0;
    int x_ = 0, y_ = 0;  // y counts rows from the bottom
};
}  // namespace

bool decode_rle(const DibLayout& layout, const std::vector<uint32_t>& colours, const uint8_t* data,
                size_t size, PixelBuffer& out, std::string& error) {
    return RleDecoder(layout, colours, data, size, out).run(error);
}

}  // namespace win16::gdi
