// Where encoders put their bytes. The same encoder fills memory (a packed DIB, the clipboard, the
// tests) or a file; each field goes through a little-endian helper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

namespace kapt {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::span<const uint8_t> bytes) = 0;

    void put_u8(uint8_t v) { write(std::span<const uint8_t>(&v, 1)); }
    void put_u16(uint16_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        write(b);
    }
    void put_u32(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        write(b);
    }
};

// Collects everything in memory. Growing may throw std::bad_alloc; the library's entry points
// turn that into an error result.
class MemorySink : public ByteSink {
public:
    void write(std::span<const uint8_t> more) override { bytes.insert(bytes.end(), more.begin(), more.end()); }
    std::vector<uint8_t> bytes;
};

// Appends to a vector that the caller owns.
class VectorSink : public ByteSink {
public:
    explicit VectorSink(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    void write(std::span<const uint8_t> more) override { bytes_.insert(bytes_.end(), more.begin(), more.end()); }

private:
    std::vector<uint8_t>& bytes_;
};

// Fills a span of memory of a size known beforehand; writing past its end is a fault of the
// caller, refused with std::length_error.
class SpanSink : public ByteSink {
public:
    explicit SpanSink(std::span<uint8_t> room) : room_(room) {}
    void write(std::span<const uint8_t> more) override {
        if (more.size() > room_.size() - used_) throw std::length_error("SpanSink: more bytes than room");
        std::memcpy(room_.data() + used_, more.data(), more.size());
        used_ += more.size();
    }
    size_t used() const { return used_; }

private:
    std::span<uint8_t> room_;
    size_t used_ = 0;
};

// Only counts, for sizes worked out before anything is kept.
class CountingSink : public ByteSink {
public:
    void write(std::span<const uint8_t> more) override { count += more.size(); }
    size_t count = 0;
};

}  // namespace kapt
