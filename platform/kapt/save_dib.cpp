// SaveDIB: a packed DIB into a BMP file, replacing the file only once the new one is complete.
#include <new>

#include "bmp_write.h"
#include "atomic_file.h"
#include "dib_layout.h"
#include "imaging.h"
#include "locked_block.h"

WORD FAR PASCAL SaveDIB(HDIB hdib, LPSTR lpszPath) {
    kapt::LockedBlock block(hdib);
    kapt::DibLayout layout;
    std::string error;
    if (!kapt::parse_dib_layout(block.bytes(), layout, error)) return kapt::kDibBadDib;
    try {
        return kapt::write_file_atomically(lpszPath, [&](kapt::ByteSink& sink) {
            kapt::write_bmp_file(layout, block.bytes(), sink, error);
        });
    } catch (const std::bad_alloc&) {
        return kapt::kDibNoMemory;
    }
}
