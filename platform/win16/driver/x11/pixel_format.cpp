/*
 * Translates pixels between an XImage's memory layout and 0x00RRGGBB words. PixelFormat::of checks
 * an image's header once and reduces each colour mask to a shift and a maximum. The two row
 * converters then trust that result without checking again, so the format passed to them must
 * describe the very layout of the image they walk. They copy whole words when the layouts agree
 * and otherwise go pixel by pixel, through load_pixel and decode or through encode and
 * store_pixel.
 */
#include "x11/pixel_format.h"

#include <bit>
#include <cstring>

namespace win16::driver::x11 {

namespace {

// A mask of 0xF800 gives shift 11 and max 31. A zero mask is refused, so max is at least 1 and
// to_8_bits can divide by it.
std::optional<Channel> channel_of(unsigned long mask) {
    if (mask == 0) return std::nullopt;
    Channel channel;
    channel.mask = mask;
    channel.shift = std::countr_zero(mask);
    const unsigned long bits = mask >> channel.shift;
    // Adding 1 to an unbroken run of ones clears them all: 0x1F & 0x20 is 0, but 0x1D & 0x1E is
    // 0x1C. The 16-bit limit keeps the products of the scaling below within 32 bits.
    if ((bits & (bits + 1)) != 0 || bits > 0xFFFF) return std::nullopt;  // not contiguous
    channel.max = static_cast<uint32_t>(bits);
    return channel;
}

// Adding half of max rounds to the nearest value: with max 31, 16 becomes (4080 + 15) / 31 = 132,
// and 31 becomes exactly 255.
uint32_t to_8_bits(unsigned long raw, const Channel& channel) {
    const uint32_t value = static_cast<uint32_t>((raw & channel.mask) >> channel.shift);
    return (value * 255 + channel.max / 2) / channel.max;
}

// Takes a value of 0 to 255 and rounds as well, so 132 with max 31 goes back to (4092 + 127) / 255
// = 16.
unsigned long from_8_bits(uint32_t value, const Channel& channel) {
    const unsigned long scaled = (value * channel.max + 127) / 255;
    return scaled << channel.shift;
}

unsigned long load_pixel(const unsigned char* p, int bytes, bool msb_first) {
    unsigned long raw = 0;
    for (int i = 0; i < bytes; ++i) {
        // Takes the most significant byte first, wherever it lies: bytes 34 12 with the low byte
        // first give 0x1234. Going by single bytes makes host order and alignment irrelevant.
        const unsigned long byte = p[msb_first ? i : bytes - 1 - i];
        raw = (raw << 8) | byte;
    }
    return raw;
}

void store_pixel(unsigned char* p, int bytes, bool msb_first, unsigned long raw) {
    for (int i = 0; i < bytes; ++i) {
        p[msb_first ? bytes - 1 - i : i] = static_cast<unsigned char>(raw & 0xFF);
        raw >>= 8;
    }
}

}  // namespace

std::optional<PixelFormat> PixelFormat::of(const XImage& image) {
    if (image.format != ZPixmap) return std::nullopt;
    if (image.bits_per_pixel != 16 && image.bits_per_pixel != 24 && image.bits_per_pixel != 32)
        return std::nullopt;
    const auto red = channel_of(image.red_mask);
    const auto green = channel_of(image.green_mask);
    const auto blue = channel_of(image.blue_mask);
    if (!red || !green || !blue) return std::nullopt;
    // encode joins the channels with OR, so shared bits would mix two colours.
    if ((image.red_mask & image.green_mask) || (image.red_mask & image.blue_mask) ||
        (image.green_mask & image.blue_mask))
        return std::nullopt;
    const unsigned long all = image.red_mask | image.green_mask | image.blue_mask;
    // Mask bits beyond the pixel would be lost in store_pixel. The test for less than 32 comes
    // first because shifting a 32-bit long by 32 is undefined.
    if (image.bits_per_pixel < 32 && (all >> image.bits_per_pixel) != 0) return std::nullopt;
    PixelFormat format;
    format.bytes_per_pixel = image.bits_per_pixel / 8;
    format.msb_first = image.byte_order == MSBFirst;
    format.red = *red;
    format.green = *green;
    format.blue = *blue;
    return format;
}

bool PixelFormat::is_host_xrgb() const {
    const bool host_msb = std::endian::native == std::endian::big;
    return bytes_per_pixel == 4 && msb_first == host_msb && red.mask == 0xFF0000 &&
           green.mask == 0xFF00 && blue.mask == 0xFF;
}

uint32_t PixelFormat::decode(unsigned long raw) const {
    return (to_8_bits(raw, red) << 16) | (to_8_bits(raw, green) << 8) | to_8_bits(raw, blue);
}

unsigned long PixelFormat::encode(uint32_t xrgb) const {
    return from_8_bits((xrgb >> 16) & 0xFF, red) | from_8_bits((xrgb >> 8) & 0xFF, green) |
           from_8_bits(xrgb & 0xFF, blue);
}

void image_to_xrgb(const XImage& image, const PixelFormat& format, uint32_t* out, int out_stride) {
    const bool fast = format.is_host_xrgb();
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(image.data) +
                          static_cast<size_t>(y) * image.bytes_per_line;
        // out_stride counts pixels, while bytes_per_line counts bytes and may include padding.
        uint32_t* dst = out + static_cast<size_t>(y) * out_stride;
        if (fast) {
            // One pass: copy and clear the unused top byte together.
            for (int x = 0; x < image.width; ++x) {
                uint32_t pixel;
                std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
                dst[x] = pixel & 0x00FFFFFF;
            }
            continue;
        }
        for (int x = 0; x < image.width; ++x)
            dst[x] = format.decode(
                load_pixel(row + x * format.bytes_per_pixel, format.bytes_per_pixel, format.msb_first));
    }
}

void xrgb_to_image(const uint32_t* in, int in_stride, const PixelFormat& format, XImage& image) {
    const bool fast = format.is_host_xrgb();
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<unsigned char*>(image.data) +
                    static_cast<size_t>(y) * image.bytes_per_line;
        const uint32_t* src = in + static_cast<size_t>(y) * in_stride;
        if (fast) {
            // The top byte goes out as the caller left it; encode on the slow path would drop it.
            std::memcpy(row, src, static_cast<size_t>(image.width) * 4);
            continue;
        }
        for (int x = 0; x < image.width; ++x)
            store_pixel(row + x * format.bytes_per_pixel, format.bytes_per_pixel, format.msb_first,
                        format.encode(src[x]));
    }
}

}  // namespace win16::driver::x11
