// SavePNG: a packed DIB into a PNG file, replacing the file only once the new one is complete,
// exactly as SaveDIB replaces a bitmap file.
#include <new>

#include "atomic_file.h"
#include "dib_layout.h"
#include "imaging.h"
#include "locked_block.h"
#include "png_write.h"

namespace {
// libpng gave up part way: the temporary file must not take the target's place.
struct EncodingFailed {};
}  // namespace

WORD FAR PASCAL SavePNG(HDIB hdib, LPSTR lpszPath) {
    kapt::LockedBlock block(hdib);
    kapt::DibLayout layout;
    std::string error;
    if (!kapt::parse_dib_layout(block.bytes(), layout, error) || !kapt::png_writable(layout)) return kapt::kDibBadDib;
    try {
        return kapt::write_file_atomically(lpszPath, [&](kapt::ByteSink& sink) {
            if (!kapt::write_png_file(block.bytes(), sink, error)) throw EncodingFailed{};
        });
    } catch (const std::bad_alloc&) {
        return kapt::kDibNoMemory;
    } catch (const EncodingFailed&) {
        return kapt::kDibNoMemory;  // the DIB was checked first: only memory can fail here
    }
}
