// Helpers for the DIB and BMP tests (and the DIB benchmark): pictures made to measure, bitmaps
// from them, DIB bytes out of global memory, folders that clean up after themselves, and
// reference programs run without a shell.
#pragma once

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dib_picture.h"
#include "win16.h"

namespace dib_test {

using kapt::TruePicture;

// ----- pictures

inline TruePicture blank(int width, int height, uint32_t colour = 0) {
    TruePicture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
    return p;
}

inline uint32_t& at(TruePicture& p, int x, int y) {
    return p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
}

inline void fill(TruePicture& p, int l, int t, int r, int b, uint32_t colour) {
    for (int y = std::max(t, 0); y < std::min(b, p.height); ++y)
        for (int x = std::max(l, 0); x < std::min(r, p.width); ++x) at(p, x, y) = colour;
}

// Exactly `colours` distinct colours (at most 2^24), scattered in blocks, rows and single pixels.
inline TruePicture few_colours(int width, int height, int colours, unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> table;
    for (int i = 0; i < colours; ++i) table.push_back((static_cast<uint32_t>(i) * 0x9E3779u + 0x123456u) & 0xFFFFFF);
    std::sort(table.begin(), table.end());
    table.erase(std::unique(table.begin(), table.end()), table.end());
    TruePicture p = blank(width, height, table[0]);
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        // Runs of varying length, so that both encoded and absolute runs are worth it.
        if (rng() % 4 == 0) p.pixels[i] = table[rng() % table.size()];
        else if (i > 0) p.pixels[i] = p.pixels[i - 1];
    }
    // Every colour at least once, so that the count is exact.
    for (size_t i = 0; i < table.size() && i < p.pixels.size(); ++i) p.pixels[(i * 7919) % p.pixels.size()] = table[i];
    return p;
}

// Smooth shading with fine detail and noise: far more colours than any palette holds.
inline TruePicture photo(int width, int height, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    TruePicture p = blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double fx = static_cast<double>(x) / width, fy = static_cast<double>(y) / height;
            auto c = [&](double v) { return static_cast<uint32_t>(std::clamp(static_cast<int>(v) + noise(rng), 0, 255)); };
            uint32_t r = c(255 * fx), g = c(128 + 100 * std::sin(6.0 * fy + 3.0 * fx)), b = c(255 * (1 - fy) * fx + 40);
            at(p, x, y) = (r << 16) | (g << 8) | b;
        }
    return p;
}

// A desktop of the early nineties: a teal desktop, a dithered gray area, windows with frames,
// title bars, menu bars, buttons with bevels and lines of text; with more than 16 colours, one
// window shows a picture in shades and the text is smoothed. `colours` is 16 or more.
inline TruePicture screenshot(int width, int height, int colours, unsigned seed = 3) {
    static constexpr uint32_t kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                          0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                          0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    enum { kBlack = 0, kNavy = 4, kTeal = 6, kSilver = 7, kGray = 8, kWhite = 15 };
    std::mt19937 rng(seed);
    int extra = std::max(colours - 16, 0);
    int grays = std::min(extra, 6);  // for smoothed text
    std::vector<uint32_t> shades;    // for the picture window
    for (int i = 0; i < extra - grays; ++i) {
        double t = static_cast<double>(i) / std::max(extra - grays - 1, 1);
        auto r = static_cast<uint32_t>(30 + 200 * t), g = static_cast<uint32_t>(90 + 120 * std::sin(3.1 * t)),
             b = static_cast<uint32_t>(200 - 150 * t);
        shades.push_back((r << 16) | (g << 8) | (b | 1));  // odd blue: never one of the VGA colours
    }
    auto gray = [&](int k) {
        auto v = static_cast<uint32_t>(40 + 170 * k / std::max(grays, 1)) | 1;
        return (v << 16) | (v << 8) | v;
    };

    TruePicture p = blank(width, height, kVga[kTeal]);
    // A dithered band, as the desktop pattern drew it.
    for (int y = height * 3 / 4; y < height; ++y)
        for (int x = 0; x < width / 3; ++x) at(p, x, y) = ((x + y) & 1) ? kVga[kGray] : kVga[kSilver];

    // Glyphs: 6 x 9 cells with a 5 x 7 pattern each.
    std::vector<uint64_t> glyphs(40);
    for (auto& g : glyphs) g = (static_cast<uint64_t>(rng()) << 32 | rng()) & ((uint64_t{1} << 35) - 1);
    auto text = [&](int x0, int y0, int right, uint32_t ink, bool smooth) {
        for (int x = x0; x + 6 <= right;) {
            int word = 2 + static_cast<int>(rng() % 7);
            for (int c = 0; c < word && x + 6 <= right; ++c, x += 6) {
                uint64_t g = glyphs[rng() % glyphs.size()];
                for (int gy = 0; gy < 7; ++gy)
                    for (int gx = 0; gx < 5; ++gx) {
                        int px = x + gx, py = y0 + gy;
                        if (!(g >> (gy * 5 + gx) & 1) || px < 0 || py < 0 || px >= width || py >= height) continue;
                        at(p, x + gx, y0 + gy) = ink;
                        if (smooth && grays > 0 && x + gx + 1 < width && at(p, x + gx + 1, y0 + gy) == kVga[kWhite])
                            at(p, x + gx + 1, y0 + gy) = gray(static_cast<int>(rng() % static_cast<unsigned>(grays)));
                    }
            }
            x += 6;
        }
    };
    auto bevel = [&](int l, int t, int r, int b) {
        fill(p, l, t, r, b, kVga[kSilver]);
        fill(p, l, t, r, t + 1, kVga[kWhite]);
        fill(p, l, t, l + 1, b, kVga[kWhite]);
        fill(p, l, b - 1, r, b, kVga[kGray]);
        fill(p, r - 1, t, r, b, kVga[kGray]);
    };
    auto window = [&](int l, int t, int r, int b, bool picture) {
        fill(p, l, t, r, b, kVga[kBlack]);
        fill(p, l + 1, t + 1, r - 1, b - 1, kVga[kSilver]);
        fill(p, l + 4, t + 4, r - 4, t + 22, kVga[kNavy]);
        text(l + 30, t + 9, r - 40, kVga[kWhite], false);
        bevel(l + 4, t + 4, l + 22, t + 22);
        fill(p, l + 4, t + 23, r - 4, t + 41, kVga[kWhite]);
        text(l + 8, t + 28, std::min(r - 8, l + 200), kVga[kBlack], false);
        fill(p, l + 4, t + 42, r - 4, b - 4, kVga[kWhite]);
        if (picture && !shades.empty()) {
            for (int y = t + 42; y < b - 4; ++y)
                for (int x = l + 4; x < r - 4; ++x) {
                    size_t k = static_cast<size_t>((x - l) * 3 + (y - t) * 2) * shades.size() /
                               static_cast<size_t>(3 * (r - l) + 2 * (b - t));
                    if (x >= 0 && x < width && y >= 0 && y < height) at(p, x, y) = shades[std::min(k, shades.size() - 1)];
                }
            return;
        }
        for (int y = t + 48; y + 9 < b - 30; y += 11) text(l + 10, y, r - 20, kVga[kBlack], true);
        bevel(r - 90, b - 30, r - 20, b - 8);
        text(r - 75, b - 23, r - 35, kVga[kBlack], false);
    };
    // Icons in every VGA colour along the top of the desktop.
    for (int k = 0; k < 4; ++k)
        for (int by = 0; by < 8; ++by)
            for (int bx = 0; bx < 8; ++bx)
                fill(p, width * 5 / 8 + k * 40 + bx * 4, 6 + by * 4, width * 5 / 8 + k * 40 + bx * 4 + 4, 10 + by * 4,
                     kVga[(k * 5 + bx * by + bx) % 16]);
    window(width / 20, height / 15, width * 3 / 5, height * 4 / 5, false);
    window(width / 2, height / 8, width - width / 25, height / 2, true);
    window(width * 2 / 5, height / 2, width * 9 / 10, height - height / 12, false);
    // The shades all appear, so that the picture has exactly the colours asked for when it can.
    for (size_t i = 0; i < shades.size() && i < p.pixels.size(); ++i) p.pixels[i] = shades[i];
    for (int k = 0; k < grays && static_cast<size_t>(k + 1) < p.pixels.size(); ++k)
        p.pixels[p.pixels.size() - 1 - static_cast<size_t>(k)] = gray(k);
    return p;
}

inline size_t count_colours(const TruePicture& p) {
    std::vector<uint32_t> c = p.pixels;
    std::sort(c.begin(), c.end());
    return static_cast<size_t>(std::unique(c.begin(), c.end()) - c.begin());
}

// ----- bitmaps and DIBs

// A display bitmap holding the picture; deleted at scope end.
class Bitmap {
public:
    explicit Bitmap(const TruePicture& p) : handle_(CreateBitmap(p.width, p.height, 1, 32, p.pixels.data())) {}
    ~Bitmap() {
        if (handle_) DeleteObject(handle_);
    }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    HBITMAP get() const { return handle_; }

private:
    HBITMAP handle_;
};

// A DIB handle released at scope end.
class Dib {
public:
    explicit Dib(HGLOBAL h) : handle_(h) {}
    ~Dib() {
        if (handle_) GlobalFree(handle_);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    HGLOBAL get() const { return handle_; }
    explicit operator bool() const { return static_cast<bool>(handle_); }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        if (auto* data = static_cast<const uint8_t*>(GlobalLock(handle_))) {
            out.assign(data, data + GlobalSize(handle_));
            GlobalUnlock(handle_);
        }
        return out;
    }

private:
    HGLOBAL handle_;
};

inline uint32_t distance(uint32_t a, uint32_t b) {
    auto d = [&](int s) {
        int v = static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF);
        return static_cast<uint32_t>(v * v);
    };
    return d(16) + d(8) + d(0);
}

// The first pixel where two pictures differ, for messages; "" when they are equal.
inline std::string first_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
    if (a.size() != b.size()) return "sizes differ: " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "(%zu,%zu): %06X vs %06X", i % static_cast<size_t>(width),
                          i / static_cast<size_t>(width), a[i], b[i]);
            return text;
        }
    return "";
}

// ----- files and programs

// A fresh folder under /tmp, removed with everything in it at scope end.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/dib-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~TempFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(folder, ignored)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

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

inline bool write_file(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// Runs a program with arguments, no shell, its output to a file when asked; true when it exits 0.
inline bool run_program(const std::vector<std::string>& argv, const std::string& output = "") {
    if (access(argv[0].c_str(), X_OK) != 0) return false;
    std::fflush(stdout);  // or the child would print what is still buffered here
    pid_t pid = fork();
    if (pid == 0) {
        if (!output.empty()) {
            if (FILE* f = std::freopen(output.c_str(), "w", stdout)) (void)f;
            else _exit(126);
            (void)dup2(STDOUT_FILENO, STDERR_FILENO);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A tmpfs of our own on a fresh folder, for a disk that is full or read-only. Mounting needs
// privileges; without them mounted() is false and says why.
class ScratchDisk {
public:
    explicit ScratchDisk(const std::string& options) {
        if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0) mounted_ = true;
        else why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    ~ScratchDisk() {
        if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
    }
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    std::string file(const std::string& name) const { return folder_.file(name); }
    const std::string& path() const { return folder_.path(); }
    bool make_read_only() {
        return ::mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    TempFolder folder_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace dib_test
