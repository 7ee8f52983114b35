// BITMAPFILEHEADER in front of a packed DIB, with exact size and bits offset.
#include "bmp_write.h"

#include "dib_layout.h"

namespace kapt {

bool write_bmp_file(std::span<const uint8_t> packed_dib, ByteSink& sink, std::string& error) {
    DibLayout layout;
    if (!parse_dib_layout(packed_dib, layout, error)) return false;
    return write_bmp_file(layout, packed_dib, sink, error);
}

bool write_bmp_file(const DibLayout& layout, std::span<const uint8_t> packed_dib, ByteSink& sink, std::string& error) {
    if (layout.total_size() > packed_dib.size()) {
        error = "bits cut short";
        return false;
    }
    size_t file_size = kFileHeaderSize + layout.total_size();
    if (file_size > UINT32_MAX) {
        error = "too large for a bitmap file";
        return false;
    }
    // The header in one piece: to a file, one write instead of six.
    const auto offset = static_cast<uint32_t>(kFileHeaderSize + layout.bits_offset());  // bfOffBits: no gap
    const auto size = static_cast<uint32_t>(file_size);
    const uint8_t header[kFileHeaderSize] = {
        'B', 'M',                                                                     // bfType
        static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),                 // bfSize
        static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24),
        0, 0, 0, 0,                                                                   // bfReserved1, 2
        static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),             // bfOffBits
        static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 24)};
    sink.write(header);
    sink.write(packed_dib.first(layout.total_size()));
    return true;
}

}  // namespace kapt
