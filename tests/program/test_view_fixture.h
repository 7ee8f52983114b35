// The image view's tests: pictures whose pixels tell their own coordinates, and the client area
// read back from the screen, compared with what DrawBitmapRect paints for given rectangles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging.h"
#include "program_fixture.h"

namespace pictavo_test {

// A picture pixel says where it comes from: red and green the low bytes of x and y, blue their
// high bits with 0x40 set. No picture pixel is gray (128, 128, 128) or the marker colour.
inline uint32_t coded_pixel(int x, int y) {
    uint32_t blue = 0x40u | static_cast<uint32_t>((x >> 8) & 7) | (static_cast<uint32_t>((y >> 8) & 7) << 3);
    return (static_cast<uint32_t>(x & 0xFF) << 16) | (static_cast<uint32_t>(y & 0xFF) << 8) | blue;
}

inline constexpr uint32_t kGray = 0x808080;    // the window's background and the outside of a picture
inline constexpr uint32_t kMarker = 0xFF00FF;  // painted over the client area to see what is painted again

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> data;
    uint32_t at(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Pixels&) const = default;
};

// The first pixel where two pictures differ, for messages.
inline std::string first_difference(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height)
        return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                char text[96];
                std::snprintf(text, sizeof text, "at (%d, %d): %06X vs %06X", x, y, a.at(x, y), b.at(x, y));
                return text;
            }
    return "none";
}

class ViewTest : public PictavoTest {
protected:
    // Makes a coded picture of w x h the program's picture, as a finished capture leaves it, and
    // lets the window paint.
    void give_picture(int w, int h) {
        harness.call([&] {
            if (app.hbmCapture) DeleteObject(app.hbmCapture);
            app.hbmCapture = coded_bitmap(w, h);
            app.fShowSplash = 0;
            app.fHaveImage = 1;
            InvalidateRect(app.hwndMain, NULL, TRUE);
        });
    }

    static HBITMAP coded_bitmap(int w, int h) {
        std::vector<uint32_t> bits(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bits[static_cast<size_t>(y) * w + x] = coded_pixel(x, y);
        return CreateBitmap(w, h, 1, 32, bits.data());
    }

    void command(UINT id) {
        harness.call([id] { PostMessage(app.hwndMain, WM_COMMAND, id, 0); });
    }

    // The main window's outer size; the view adapts to it as to any sizing.
    void resize(int width, int height) {
        harness.call([=] {
            RECT rc;
            GetWindowRect(app.hwndMain, &rc);
            MoveWindow(app.hwndMain, rc.left, rc.top, width, height, TRUE);
        });
    }

    // Puts the bars' positions without scrolling, and has the whole client area painted afresh.
    void set_positions(int hpos, int vpos) {
        harness.call([=] {
            SetScrollPos(app.hwndMain, SB_HORZ, hpos, TRUE);
            SetScrollPos(app.hwndMain, SB_VERT, vpos, TRUE);
            InvalidateRect(app.hwndMain, NULL, TRUE);
            UpdateWindow(app.hwndMain);
        });
    }

    RECT client() const {
        RECT rc;
        GetClientRect(main(), &rc);
        return rc;
    }
    POINT client_origin() const {
        POINT p{0, 0};
        ClientToScreen(main(), &p);
        return p;
    }
    int pos(int bar) const { return GetScrollPos(main(), bar); }
    std::pair<int, int> range(int bar) const {
        int lo = 0, hi = 0;
        GetScrollRange(main(), bar, &lo, &hi);
        return {lo, hi};
    }

    // What the screen shows of the client area.
    Pixels client_pixels() const {
        RECT rc = client();
        POINT o = client_origin();
        Pixels p{rc.right, rc.bottom, {}};
        p.data.reserve(static_cast<size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) p.data.push_back(harness.pixel(o.x + x, o.y + y));
        return p;
    }

    // A gray canvas of w x h with whatever draw puts on it, made on the program's thread.
    static Pixels render(int w, int h, const std::function<void(HDC)>& draw) {
        Pixels p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, kGray)};
        HDC dc = CreateCompatibleDC(NULL);
        HBITMAP canvas = CreateBitmap(w, h, 1, 32, p.data.data());
        HGDIOBJ old = SelectObject(dc, canvas);
        draw(dc);
        SelectObject(dc, old);
        DeleteDC(dc);
        GetBitmapBits(canvas, static_cast<LONG>(p.data.size() * 4), p.data.data());
        DeleteObject(canvas);
        for (uint32_t& v : p.data) v &= 0xFFFFFF;
        return p;
    }

    // The client area as DrawBitmapRect paints the program's picture from src onto dst.
    Pixels expected_view(RECT dst, RECT src) {
        RECT rc = client();
        Pixels p;
        harness.call([&] {
            p = render(rc.right, rc.bottom, [&](HDC dc) { DrawBitmapRect(dc, &dst, app.hbmCapture, &src, 0); });
        });
        return p;
    }

    // Paints the marker over the client area, straight into the window, asking for no paint.
    void paint_marker() {
        harness.call([] {
            HDC dc = GetDC(app.hwndMain);
            RECT rc;
            GetClientRect(app.hwndMain, &rc);
            HBRUSH brush = CreateSolidBrush(RGB(0xFF, 0x00, 0xFF));
            FillRect(dc, &rc, brush);
            DeleteObject(brush);
            ReleaseDC(app.hwndMain, dc);
        });
    }

    // The bounds and count of client pixels that are no longer the marker.
    struct Painted {
        RECT bounds{0, 0, 0, 0};
        long count = 0;
    };
    Painted painted_since_marker() const {
        Pixels p = client_pixels();
        Painted out;
        bool any = false;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                if (p.at(x, y) == kMarker) continue;
                ++out.count;
                if (!any) out.bounds = RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1)};
                any = true;
                out.bounds.left = std::min<int16_t>(out.bounds.left, static_cast<int16_t>(x));
                out.bounds.top = std::min<int16_t>(out.bounds.top, static_cast<int16_t>(y));
                out.bounds.right = std::max<int16_t>(out.bounds.right, static_cast<int16_t>(x + 1));
                out.bounds.bottom = std::max<int16_t>(out.bounds.bottom, static_cast<int16_t>(y + 1));
            }
        return out;
    }
};

inline RECT rect(int l, int t, int r, int b) {
    return RECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r), static_cast<int16_t>(b)};
}

inline bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string text_of(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

}  // namespace pictavo_test
