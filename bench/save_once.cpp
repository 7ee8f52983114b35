// One save as a process of its own: a 24-bit BMP is read, turned into a picture, then written
// by MakeDibFormat and SaveDIB in the format asked. bench/bench_save.sh times it against
// ImageMagick's convert doing the same conversion.
//
//   save_once INPUT.bmp BITS rgb|rle4|rle8 OUTPUT.bmp
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/driver.h"
#include "virtual/virtual_driver.h"
#include "imaging.h"
#include "core/system.h"

namespace {

uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The input file mapped into memory: no copy into a buffer cleared first.
class MappedFile {
public:
    explicit MappedFile(const char* path) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < (1L << 30)) {
            void* data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (data != MAP_FAILED) bytes_ = {static_cast<const uint8_t*>(data), static_cast<size_t>(st.st_size)};
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (!bytes_.empty()) ::munmap(const_cast<uint8_t*>(bytes_.data()), bytes_.size());
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::span<const uint8_t> bytes() const { return bytes_; }

private:
    std::span<const uint8_t> bytes_;
};

// The picture of an uncompressed bottom-up 24-bit BMP, or null with a message.
HBITMAP read_bmp24(const char* path) {
    MappedFile mapped(path);
    const std::span<const uint8_t> file = mapped.bytes();
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || le32(file, 14) < 40) {
        std::fprintf(stderr, "save_once: %s is not a BMP file\n", path);
        return HBITMAP();
    }
    const int32_t width = static_cast<int32_t>(le32(file, 18)), height = static_cast<int32_t>(le32(file, 22));
    const uint16_t bits = static_cast<uint16_t>(file[28] | file[29] << 8);
    const uint32_t offset = le32(file, 10), compression = le32(file, 30);
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (bits != 24 || compression != BI_RGB || width <= 0 || height <= 0 || width > 32767 ||
        height > 32767 || offset > file.size() || file.size() - offset < stride * height) {
        std::fprintf(stderr, "save_once: %s is not an uncompressed bottom-up 24-bit BMP\n", path);
        return HBITMAP();
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    const int rows = picture ? SetDIBits(screen, picture, 0, static_cast<UINT>(height), file.data() + offset,
                                         &info, DIB_RGB_COLORS)
                             : 0;
    DeleteDC(screen);
    if (rows != height) {
        if (picture) DeleteObject(picture);
        std::fprintf(stderr, "save_once: the picture of %s could not be made\n", path);
        return HBITMAP();
    }
    return picture;
}

int save(const char* input, WORD bits, DWORD compression, const char* output) {
    HBITMAP picture = read_bmp24(input);
    if (!picture) return 1;
    HDIB dib = MakeDibFormat(picture, bits, compression, HPALETTE());
    DeleteObject(picture);
    if (!dib) {
        std::fputs("save_once: MakeDibFormat refused the format\n", stderr);
        return 1;
    }
    std::string path(output);
    const WORD error = SaveDIB(dib, path.data());
    FreeDib(dib);
    if (error != 0) {
        std::fprintf(stderr, "save_once: SaveDIB failed with code %u\n", error);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: save_once INPUT.bmp BITS rgb|rle4|rle8 OUTPUT.bmp\n", stderr);
        return 2;
    }
    const WORD bits = static_cast<WORD>(std::atoi(argv[2]));
    DWORD compression = BI_RGB;
    if (std::strcmp(argv[3], "rle4") == 0) compression = BI_RLE4;
    else if (std::strcmp(argv[3], "rle8") == 0) compression = BI_RLE8;
    else if (std::strcmp(argv[3], "rgb") != 0) {
        std::fprintf(stderr, "save_once: unknown compression %s\n", argv[3]);
        return 2;
    }
    // The virtual display, small: its screen plays no part in a save, and clearing a large one
    // would only add to the time measured.
    auto driver = std::make_unique<win16::driver::VirtualDriver>(32, 32);
    win16::boot(std::move(driver));
    const int result = save(argv[1], bits, compression, argv[4]);
    win16::shutdown();
    return result;
}
