// One whole-screen grab as a process of its own: win16 comes up on the x11 driver, the library's
// GrabScreenRect reads the screen, and the pixels go to standard output (meant for /dev/null).
// bench/bench_grab.sh times it against `xwd -root -silent`, which does the same job.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "imaging.h"
#include "core/system.h"

namespace {

int grab_screen_to(std::FILE* out) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    RECT rc{0, 0, static_cast<int16_t>(GetDeviceCaps(screen, HORZRES)),
            static_cast<int16_t>(GetDeviceCaps(screen, VERTRES))};
    DeleteDC(screen);
    HBITMAP picture = GrabScreenRect(&rc, FALSE);
    if (!picture) {
        std::fputs("grab_once: the screen could not be grabbed\n", stderr);
        return 1;
    }
    // Top-down 32-bit rows, the layout xwd writes too, a band at a time: one small buffer
    // instead of a second copy of the whole screen.
    constexpr int kBandRows = 64;
    HDC screen_again = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = rc.right;
    info.bmiHeader.biHeight = -rc.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const size_t row_bytes = static_cast<size_t>(rc.right) * 4;
    std::vector<uint8_t> band(row_bytes * kBandRows);
    bool written = true;
    for (int first = 0; written && first < rc.bottom; first += kBandRows) {
        const int rows = GetDIBits(screen_again, picture, static_cast<UINT>(first), kBandRows, band.data(),
                                   &info, DIB_RGB_COLORS);
        const size_t bytes = row_bytes * static_cast<size_t>(std::max(rows, 0));
        written = rows > 0 && std::fwrite(band.data(), 1, bytes, out) == bytes;
    }
    DeleteDC(screen_again);
    DeleteObject(picture);
    if (!written) {
        std::fputs("grab_once: the pixels could not be written\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int main() {
    if (isatty(STDOUT_FILENO)) {
        std::fputs("grab_once: writes raw pixels; send them to a file or /dev/null\n", stderr);
        return 2;
    }
    std::string error;
    auto driver = win16::driver::create_driver("x11", error);
    if (!driver) {
        std::fprintf(stderr, "grab_once: %s\n", error.c_str());
        return 1;
    }
    win16::boot(std::move(driver));
    const int result = grab_screen_to(stdout);
    win16::shutdown();
    return std::fflush(stdout) == 0 ? result : 1;
}
