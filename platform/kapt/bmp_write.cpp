// BITMAPFILEHEADER in front of a packed DIB, with exact size and bits offset.
#include "bmp_write.h"

#include "dib_layout.h"

namespace kapt {

bool write_bmp_file(std::span<const uint8_t> packed_dib, ByteSink& sink, std::string& error) {
    DibLayout layout;
    if (!parse_dib_layout(packed_dib, layout, error)) return false;
    size_t file_size = kFileHeaderSize + layout.total_size();
    if (file_size > UINT32_MAX) {
        error = "too large for a bitmap file";
        return false;
    }
    sink.put_u8('B');                                                         // bfType
    sink.put_u8('M');
    sink.put_u32(static_cast<uint32_t>(file_size));                           // bfSize
    sink.put_u16(0);                                                          // bfReserved1
    sink.put_u16(0);                                                          // bfReserved2
    sink.put_u32(static_cast<uint32_t>(kFileHeaderSize + layout.bits_offset()));  // bfOffBits: no gap
    sink.write(packed_dib.first(layout.total_size()));
    return true;
}

}  // namespace kapt
