// The packed-DIB writer: header, table, and the rows uncompressed or through an RLE encoder.
#include "dib_encode.h"

#include <algorithm>

#include "dib_layout.h"
#include "quantize.h"
#include "rle_encode.h"

namespace kapt {

namespace {

// Turns a picture into a packed DIB: an info header, a colour table for the indexed depths, then
// the rows from bottom to top. A PreparedDib does the work in two steps. Its constructor settles
// the layout, reducing colours and running the RLE encoder where needed, because the header must
// state the size of the bits before any are written. write() then sends header, table and rows to
// a sink. At 24 bits there is no table, and the rows come straight from the caller's picture.
void write_true_colour_rows(const TruePicture& picture, ByteSink& sink) {
    // One buffer serves every row. The pixel loop never touches the padding, so it keeps its
    // zeros: 3 pixels fill 9 bytes of a 12-byte row.
    std::vector<uint8_t> row(dib_stride(picture.width, 24), 0);
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint32_t* p = picture.row(y);
        for (int x = 0; x < picture.width; ++x) {
            row[3 * static_cast<size_t>(x)] = static_cast<uint8_t>(p[x]);            // blue
            row[3 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(p[x] >> 8);   // green
            row[3 * static_cast<size_t>(x) + 2] = static_cast<uint8_t>(p[x] >> 16);  // red
        }
        sink.write(row);
    }
}

// 1 and 4 bits: the leftmost pixel in the highest bits of each byte. Padding stays zero. A loop
// per depth, so that each is a few instructions per pixel.
void write_index_rows(const IndexedPicture& picture, int bits, ByteSink& sink) {
    std::vector<uint8_t> row(dib_stride(picture.width, bits));
    const auto width = static_cast<size_t>(picture.width);
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint8_t* p = picture.row(y);
        switch (bits) {
        case 1:
            for (size_t x = 0; x < width; x += 8) {
                uint8_t byte = 0;
                // At width 10 the second byte holds pixels 8 and 9 in bits 7 and 6, and the rest
                // stay zero.
                for (size_t k = 0; k < 8 && x + k < width; ++k) byte |= static_cast<uint8_t>((p[x + k] & 1) << (7 - k));
                row[x / 8] = byte;
            }
            break;
        case 4:
            for (size_t x = 0; x + 1 < width; x += 2) row[x / 2] = static_cast<uint8_t>(((p[x] & 15) << 4) | (p[x + 1] & 15));
            // An odd last pixel takes the high half of its byte: at width 5, pixel 4 goes into
            // row[2] with the low half zero.
            if (width % 2) row[width / 2] = static_cast<uint8_t>((p[width - 1] & 15) << 4);
            break;
        default: std::copy(p, p + width, row.begin()); break;
        }
        sink.write(row);
    }
}

}  // namespace

// The smallest depth that holds every colour without loss: 2 colours give 1 bit, 3 give 4, 17 give
// 8. No result from distinct_colours means more than 256, hence 24.
int natural_depth(const TruePicture& picture) {
    auto colours = distinct_colours(picture, 256);
    if (!colours) return 24;
    if (colours->size() <= 2) return 1;
    if (colours->size() <= 16) return 4;
    return 8;
}

void write_info_header(ByteSink& sink, int width, int height, int bits, uint32_t compression,
                       uint32_t bits_size, const std::vector<uint32_t>& colours) {
    sink.put_u32(kInfoHeaderSize);                         // biSize
    sink.put_u32(static_cast<uint32_t>(width));            // biWidth
    sink.put_u32(static_cast<uint32_t>(height));           // biHeight: positive, bottom-up
    sink.put_u16(1);                                       // biPlanes
    sink.put_u16(static_cast<uint16_t>(bits));             // biBitCount
    sink.put_u32(compression);                             // biCompression
    sink.put_u32(bits_size);                               // biSizeImage
    sink.put_u32(0);                                       // biXPelsPerMeter: not known
    sink.put_u32(0);                                       // biYPelsPerMeter
    // Zero at 24 bits, where no table follows.
    sink.put_u32(static_cast<uint32_t>(colours.size()));   // biClrUsed
    sink.put_u32(0);                                       // biClrImportant: all
    for (uint32_t c : colours) sink.put_u32(c & 0xFFFFFF);  // B, G, R, 0
}

// Only the picture's address is kept. At 24 bits the pixels are read in write(), so the picture
// must outlive this object; at other depths the indexed copy is used instead.
PreparedDib::PreparedDib(const TruePicture& picture, int bits, uint32_t compression) : picture_(&picture) {
    layout_.width = picture.width;
    layout_.height = picture.height;
    layout_.bits = bits;
    layout_.compression = compression;
    if (bits == 24) {
        // Rows are padded, so 3 by 2 pixels take 12 * 2 = 24 bytes.
        layout_.bits_size = dib_stride(picture.width, 24) * static_cast<size_t>(picture.height);
        return;
    }
    indexed_ = quantize_picture(picture, bits);
    encode(bits, compression);
}

// For pictures already reduced to indices. The depth must be below 24, since write() would then
// read picture_, which isn't set here.
PreparedDib::PreparedDib(IndexedPicture indexed, int bits, uint32_t compression) : indexed_(std::move(indexed)) {
    layout_.width = indexed_.width;
    layout_.height = indexed_.height;
    layout_.bits = bits;
    layout_.compression = compression;
    encode(bits, compression);
}

// Needs indexed_ filled in, and completes layout_ with the number of colours and the size of the
// bits.
void PreparedDib::encode(int bits, uint32_t compression) {
    layout_.colours = static_cast<uint32_t>(indexed_.colours.size());
    if (compression == BI_RGB) {
        indexed_.settle_numbering();  // the RLE encoders renumber as they write; these rows are copied
        layout_.bits_size = dib_stride(indexed_.width, bits) * static_cast<size_t>(indexed_.height);
        return;
    }
    // The stream's length goes into the header, so the stream is made first.
    VectorSink stream(stream_);
    if (compression == BI_RLE8) encode_rle8(indexed_, stream);
    else encode_rle4(indexed_, stream);
    // The length of an RLE stream depends on the pixels, so it is known only after encoding.
    layout_.bits_size = stream_.size();
}

// Changes nothing in the object, so the same DIB can be written to more than one sink.
void PreparedDib::write(ByteSink& sink) const {
    write_info_header(sink, layout_.width, layout_.height, layout_.bits, layout_.compression,
                      static_cast<uint32_t>(layout_.bits_size), indexed_.colours);
    if (layout_.bits == 24) write_true_colour_rows(*picture_, sink);
    else if (layout_.compression == BI_RGB) write_index_rows(indexed_, layout_.bits, sink);
    else sink.write(stream_);
}

void write_packed_dib(const TruePicture& picture, int bits, uint32_t compression, ByteSink& sink) {
    PreparedDib(picture, bits, compression).write(sink);
}

}  // namespace kapt
