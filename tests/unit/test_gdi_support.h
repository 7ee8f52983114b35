// Helpers shared by the GDI tests: memory DCs over bitmaps the test fills, a little BMP writer
// for building inputs byte by byte, and running a reference program without a shell.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internal/gdi_internal.h"
#include "internal/pixel_buffer.h"
#include "win16.h"

namespace gdi_test {

// A memory DC with its own bitmap selected; everything goes again at scope end.
class MemoryDc {
public:
    // The mono flag picks a one-plane, one-bit bitmap; otherwise the DC gets a colour buffer of
    // the same size. Selecting the bitmap returns the one the DC held before, which is kept
    // because the destructor has to put it back.
    MemoryDc(int width, int height, bool mono = false) {
        dc_ = CreateCompatibleDC(HDC());
        bitmap_ = mono ? CreateBitmap(width, height, 1, 1, nullptr)
                       : win16::gdi::create_bitmap(win16::PixelBuffer(width, height, 0));
        old_ = HBITMAP(SelectObject(dc_, bitmap_));
    }
    // The order matters: a bitmap should not be deleted while a DC has it selected, so the former
    // one goes back in first.
    ~MemoryDc() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    // This is the bitmap's live buffer, not a copy, so writes show up in the DC and the reference
    // must not outlive this object.
    win16::PixelBuffer& pixels() const { return *win16::gdi::bitmap_pixels(bitmap_); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HBITMAP old_;
};

// Monochrome buffers only get 0 or 0xFFFFFF; colour ones get 24 random bits with the top byte
// zero. The caller's generator decides the sequence, so a fixed seed repeats the picture.
inline void fill_random(win16::PixelBuffer& p, std::mt19937& rng) {
    for (uint32_t& v : p.pixels) v = p.monochrome ? ((rng() & 1) ? 0xFFFFFF : 0) : rng() & 0xFFFFFF;
}

// The first pixel where two buffers differ, for messages; "" when equal.
inline std::string first_difference(const win16::PixelBuffer& a, const win16::PixelBuffer& b) {
    // Comparing sizes first lets the loops use a's bounds to index both buffers.
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.row(y)[x] != b.row(y)[x]) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d,%d): %06X vs %06X", x, y, a.row(y)[x], b.row(y)[x]);
                return text;
            }
    return "";
}

// Little-endian byte writer for hand-made BMP files.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& u8(unsigned v) { data.push_back(static_cast<uint8_t>(v)); return *this; }
    Bytes& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // The low half goes first, and u16 does the same with its bytes: 0x00112233 becomes 33 22 11
    // 00.
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& raw(const std::vector<uint8_t>& more) { data.insert(data.end(), more.begin(), more.end()); return *this; }
};

// The fields with a -1 default are normally derived from the data; any value from 0 up is written
// as given, so a test can build headers that contradict their contents.
struct DibSpec {
    int width = 0, height = 0;  // height < 0: top-down
    int bits = 8;
    uint32_t compression = BI_RGB;
    std::vector<uint32_t> colours;  // 0x00RRGGBB
    std::vector<uint8_t> bits_data;
    bool file_header = true;
    int planes = 1;
    int32_t clr_used = -1;       // -1: the colours' count
    int32_t size_image = -1;     // -1: the bits' length
    int32_t off_bits = -1;       // -1: exact
};

// Lays out the 40-byte info header, the colour table and the bits, in that order. Rows are not
// padded here, so bits_data must already hold them as the file should.
inline std::vector<uint8_t> make_dib(const DibSpec& s) {
    Bytes info;
    info.u32(40).u32(static_cast<uint32_t>(s.width)).u32(static_cast<uint32_t>(s.height));
    info.u16(static_cast<unsigned>(s.planes)).u16(static_cast<unsigned>(s.bits)).u32(s.compression);
    info.u32(s.size_image >= 0 ? static_cast<uint32_t>(s.size_image) : static_cast<uint32_t>(s.bits_data.size()));
    info.u32(2835).u32(2835);
    info.u32(s.clr_used >= 0 ? static_cast<uint32_t>(s.clr_used) : static_cast<uint32_t>(s.colours.size()));
    info.u32(0);
    // Colour table entries are stored blue, green, red, zero: 0x00FF8000 becomes 00 80 FF 00.
    for (uint32_t c : s.colours) info.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF).u8(0);
    if (!s.file_header) return info.raw(s.bits_data).data;
    Bytes file;
    // With two colours the info part is 40 + 8 = 48 bytes, so the exact offset is 14 + 48 = 62.
    uint32_t off = s.off_bits >= 0 ? static_cast<uint32_t>(s.off_bits) : 14 + static_cast<uint32_t>(info.data.size());
    file.u8('B').u8('M').u32(static_cast<uint32_t>(14 + info.data.size() + s.bits_data.size())).u16(0).u16(0).u32(off);
    return file.raw(info.data).raw(s.bits_data).data;
}

// Runs a program with arguments (no shell); true when it exits with 0.
inline bool run_program(const std::vector<std::string>& argv) {
    // execv does not search PATH, so argv[0] must be a path, and argv must not be empty.
    if (access(argv[0].c_str(), X_OK) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers the child
        // inherited from the test process.
        _exit(127);
    }
    int status = 0;
    // The pid is tested first because waitpid with -1 would wait for any child.
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A fresh folder under /tmp, removed with everything in it at scope end.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/gdi-test-XXXXXX";
        // mkdtemp writes the chosen name into the array; on failure path_ stays empty and the
        // destructor removes nothing.
        if (const char* made = mkdtemp(pattern)) path_ = made;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A file that cannot be opened gives the same empty result as an empty one.
inline std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> data;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return data;
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& data) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
}

}  // namespace gdi_test
