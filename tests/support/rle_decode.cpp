// The RLE stream decoder.
#include "rle_decode.h"

#include "win16.h"

namespace kapt {

namespace {

// Decodes the stream as byte pairs: a count above 0 starts a run, a 0 starts an escape chosen by
// the second byte. The run method reads each pair and hands it to one handler; the handlers share
// the stream position and the pixel position. Since put does no checks of its own, encoded and
// absolute call room first. Decoding succeeds only at an end of bitmap; a failing step stops it
// with a reason in error.
class RleReader {
public:
    RleReader(std::span<const uint8_t> stream, const DibLayout& layout, std::vector<uint8_t>& indices,
              StreamFacts& facts)
        : in_(stream), layout_(layout), rle4_(layout.compression == BI_RLE4), indices_(indices), facts_(facts) {}

    bool run(std::string& error) {
        // Sized before put writes to it; the zeros are what skipped pixels keep.
        indices_.assign(static_cast<size_t>(layout_.width) * static_cast<size_t>(layout_.height), 0);
        for (;;) {
            uint8_t count, value;
            if (!next(count) || !next(value)) return fail(error, "stream ends without an end of bitmap");
            bool ok = true;
            if (count > 0) ok = encoded(count, value, error);
            else if (value == 0) ok = end_of_line(error);
            else if (value == 1) return end_of_bitmap();
            else if (value == 2) ok = delta(error);
            else ok = absolute(value, error);
            if (!ok) return false;
        }
    }

private:
    bool fail(std::string& error, const char* why) {
        error = why;
        return false;
    }
    bool next(uint8_t& byte) {
        if (pos_ >= in_.size()) return false;
        byte = in_[pos_++];
        return true;
    }
    // Room for n more pixels in the current row.
    bool room(int n, std::string& error) {
        // After the last row's end of line y_ equals the height, and put would compute row -1.
        if (y_ >= layout_.height) return fail(error, "pixels after the last row");
        if (n > layout_.width - x_) return fail(error, "a run passes the end of its row");
        return true;
    }
    void put(uint8_t index) {
        // Rows are stored bottom first; ours are top first.
        size_t row = static_cast<size_t>(layout_.height - 1 - y_);
        indices_[row * static_cast<size_t>(layout_.width) + static_cast<size_t>(x_++)] = index;
    }

    bool encoded(int count, uint8_t value, std::string& error) {
        if (!room(count, error)) return false;
        // RLE4 alternates the two halves of value, high first: count 3 with 0x12 gives 1, 2, 1.
        for (int k = 0; k < count; ++k) put(rle4_ ? ((k & 1) ? value & 15 : value >> 4) : value);
        return true;
    }
    bool absolute(int count, std::string& error) {
        if (!room(count, error)) return false;
        size_t bytes = rle4_ ? (static_cast<size_t>(count) + 1) / 2 : static_cast<size_t>(count);
        // Absolute data fills an even number of bytes: 5 RLE4 pixels take 3 bytes, padded to 4.
        size_t padded = bytes + (bytes & 1);
        if (padded > in_.size() - pos_) return fail(error, "absolute run cut short");
        if (rle4_ && (count & 1)) facts_.odd_rle4_absolute = true;
        for (int k = 0; k < count; ++k) {
            uint8_t b = in_[pos_ + static_cast<size_t>(rle4_ ? k / 2 : k)];
            put(rle4_ ? ((k & 1) ? b & 15 : b >> 4) : b);
        }
        pos_ += padded;
        return true;
    }
    bool end_of_line(std::string& error) {
        if (y_ >= layout_.height) return fail(error, "end of line after the last row");
        // Both facts depend on the position before it moves to the next row.
        if (x_ < layout_.width) facts_.early_end_of_line = true;
        if (y_ == layout_.height - 1) facts_.end_of_line_on_last_row = true;
        x_ = 0;
        ++y_;
        return true;
    }
    bool delta(std::string& error) {
        uint8_t dx, dy;
        if (!next(dx) || !next(dy)) return fail(error, "delta cut short");
        facts_.delta = true;
        // dx may bring x_ exactly to the width, but dy must land on an existing row: at x_ = 2 of
        // 4, dx 2 passes and 3 fails.
        if (dx > layout_.width - x_ || dy >= layout_.height - y_) return fail(error, "delta leaves the picture");
        x_ += dx;
        y_ += dy;
        return true;
    }
    bool end_of_bitmap() {
        // A last row filled to the width counts as complete even without an end of line.
        bool full = y_ >= layout_.height || (y_ == layout_.height - 1 && x_ == layout_.width);
        if (!full) facts_.early_end_of_bitmap = true;
        if (pos_ < in_.size()) facts_.bytes_after_end = true;
        return true;
    }

    std::span<const uint8_t> in_;
    const DibLayout& layout_;
    bool rle4_;
    std::vector<uint8_t>& indices_;
    StreamFacts& facts_;
    size_t pos_ = 0;
    // A full row leaves x_ at the width; nothing wraps, so more pixels are refused until an end of
    // line.
    int x_ = 0, y_ = 0;  // y counts rows from the bottom
};

}  // namespace

bool decode_rle(std::span<const uint8_t> stream, const DibLayout& layout, std::vector<uint8_t>& indices,
                StreamFacts& facts, std::string& error) {
    return RleReader(stream, layout, indices, facts).run(error);
}

}  // namespace kapt
