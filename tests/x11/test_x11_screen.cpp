// The screen on a real X server: what our surfaces show reads back exactly, through shared
// memory and through the plain path; screen writes land over every window; the cursor is drawn
// into reads that ask for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "x11_test_support.h"

namespace {

using namespace x11_test;
using win16::driver::CursorImage;
using win16::driver::CursorShape;
using win16::driver::PixelView;
using win16::driver::SurfaceKind;

// with_xvfb.sh starts the server with this screen.
TEST(X11Screen, ReportsTheServersScreen) {
    auto driver = open_driver();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->name(), "x11");
    EXPECT_EQ(driver->screen_width(), 1024);
    EXPECT_EQ(driver->screen_height(), 768);
    EXPECT_EQ(driver->screen_depth(), 24);
}

TEST(X11Screen, NoDisplayIsAClearError) {
    std::string error;
    EXPECT_EQ(win16::driver::make_x11_driver(":4999", error), nullptr);
    EXPECT_EQ(error, "cannot open display ':4999'");

    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    error.clear();
    EXPECT_EQ(win16::driver::make_x11_driver(nullptr, error), nullptr);
    EXPECT_EQ(error, "cannot open display (DISPLAY is not set)");
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

// WAYLAND_DISPLAY alone does not make a Wayland session: an X server that is not XWayland (this
// Xvfb, as a nested server inside a Wayland session would be) is read as any X server.
TEST(X11Screen, AnXServerThatIsNotXWaylandIsReadDirectlyWhateverWaylandDisplaySays) {
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    auto driver = open_driver();
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_TRUE(driver);
    EXPECT_FALSE(driver->screen_reads_ask_compositor());
    std::vector<uint32_t> out(16);
    EXPECT_TRUE(driver->read_screen(Rect{0, 0, 4, 4}, false, out.data()));
    EXPECT_EQ(driver->screen_read_failure(), "");
}

// Both read paths: shared memory (the default on a local server) and XGetImage.
class X11ScreenRead : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) unsetenv("PICTAVO_X11_NO_SHM");
        else setenv("PICTAVO_X11_NO_SHM", "1", 1);
        driver = open_driver();
        unsetenv("PICTAVO_X11_NO_SHM");
        ASSERT_TRUE(driver);
        ASSERT_EQ(driver->screen_reads_use_shared_memory(), GetParam());
    }

    std::vector<uint32_t> read(Rect r, bool with_cursor = false, uint32_t fill = 0xDEADBEEF) {
        std::vector<uint32_t> out(static_cast<size_t>(r.width()) * r.height(), fill);
        EXPECT_TRUE(driver->read_screen(r, with_cursor, out.data()));
        return out;
    }

    std::unique_ptr<win16::driver::x11::X11DisplayDriver> driver;
};

TEST_P(X11ScreenRead, ASurfaceReadsBackExactly) {
    const Rect outer{50, 60, 250, 160};
    const auto id = driver->create_surface(SurfaceKind::Main, outer, 0, "pattern");
    auto pixels = pattern(200, 100, 1);
    driver->show_surface(id, true);
    driver->present(id, PixelView{pixels.data(), 200, 100, 200}, Rect{0, 0, 200, 100});
    EXPECT_EQ(read(outer), pixels);
    EXPECT_EQ(driver->surface_at(Point{60, 70}), id);

    // Only the dirty part of a changed buffer is shown.
    auto changed = pixels;
    const auto fresh = pattern(200, 100, 2);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) changed[y * 200 + x] = fresh[y * 200 + x];
    const Rect dirty{20, 10, 70, 40};
    driver->present(id, PixelView{changed.data(), 200, 100, 200}, dirty);
    const auto shown = read(outer);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = dirty.contains(Point{x, y});
            ASSERT_EQ(shown[y * 200 + x], inside ? fresh[y * 200 + x] : pixels[y * 200 + x])
                << x << "," << y;
        }
}

// A screen-wide read is taken in several bands of the shared segment: they join without a seam,
// a gap or a row twice, also when the read starts and ends off a band's edge.
TEST_P(X11ScreenRead, AReadOfManyBandsJoinsExactly) {
    const Rect outer{0, 20, 1024, 740};
    const auto id = driver->create_surface(SurfaceKind::Popup, outer, 0, "tall");
    auto pixels = pattern(outer.width(), outer.height(), 7);
    driver->show_surface(id, true);
    driver->present(id, PixelView{pixels.data(), outer.width(), outer.height(), outer.width()},
                    Rect{0, 0, outer.width(), outer.height()});
    const Rect inner{3, 25, 1021, 737};
    const auto shown = read(inner);
    for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right; ++x)
            ASSERT_EQ(shown[static_cast<size_t>(y - inner.top) * inner.width() + (x - inner.left)],
                      pixels[static_cast<size_t>(y - outer.top) * outer.width() + x])
                << x << "," << y;
    driver->destroy_surface(id);
}

TEST_P(X11ScreenRead, PixelsOffTheScreenAreLeftAlone) {
    const auto id = driver->create_surface(SurfaceKind::Popup, Rect{0, 0, 40, 30}, 0, "corner");
    const auto pixels = pattern(40, 30, 3);
    driver->show_surface(id, true);
    driver->present(id, PixelView{pixels.data(), 40, 30, 40}, Rect{0, 0, 40, 30});
    const Rect r{-10, -5, 20, 15};
    const auto out = read(r);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t got = out[(y - r.top) * r.width() + (x - r.left)];
            const uint32_t expected = (x < 0 || y < 0) ? 0xDEADBEEFu : pixels[y * 40 + x];
            ASSERT_EQ(got, expected) << x << "," << y;
        }
    // Wholly off the screen: nothing to read, nothing touched.
    const auto outside = read(Rect{2000, 2000, 2010, 2010});
    EXPECT_EQ(outside, std::vector<uint32_t>(100, 0xDEADBEEF));
}

TEST_P(X11ScreenRead, WritesLandOverWindowsAndReadBack) {
    // A surface under part of the written rectangle: IncludeInferiors draws over it.
    const auto id = driver->create_surface(SurfaceKind::Popup, Rect{580, 390, 640, 430}, 0, "under");
    const auto below = pattern(60, 40, 4);
    driver->show_surface(id, true);
    driver->present(id, PixelView{below.data(), 60, 40, 60}, Rect{0, 0, 60, 40});

    const Rect r{600, 400, 664, 448};
    const auto written = pattern(64, 48, 5);
    driver->write_screen(r, written.data());
    EXPECT_EQ(read(r), written);
}

TEST_P(X11ScreenRead, TheCursorIsDrawnOnlyWhenAsked) {
    const Rect outer{200, 200, 300, 300};
    const auto id = driver->create_surface(SurfaceKind::Popup, outer, 0, "cursor");
    const std::vector<uint32_t> blue(100 * 100, 0x0000FF);
    driver->show_surface(id, true);
    driver->present(id, PixelView{blue.data(), 100, 100, 100}, Rect{0, 0, 100, 100});

    CursorImage cursor;
    cursor.image.width = 4;
    cursor.image.height = 4;
    cursor.image.pixels = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,  // opaque red
                           0x80800000, 0x80800000, 0x80800000, 0x80800000,  // half red
                           0x00000000, 0x00000000, 0x00000000, 0x00000000,  // clear
                           0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}; // opaque green
    cursor.hot_x = 1;
    cursor.hot_y = 1;
    driver->set_cursor(id, CursorShape::Custom, &cursor);
    driver->warp_pointer(Point{250, 250});
    ASSERT_EQ(driver->pointer_position(), (Point{250, 250}));

    const Rect r{240, 240, 260, 260};
    EXPECT_EQ(read(r, false), std::vector<uint32_t>(400, 0x0000FF)) << "no cursor in a plain read";
    const auto with = read(r, true);
    const auto at = [&](int x, int y) { return with[(y - r.top) * 20 + (x - r.left)]; };
    for (int x = 249; x < 253; ++x) {
        EXPECT_EQ(at(x, 249), 0xFF0000u);
        EXPECT_EQ(at(x, 250) >> 8, 0x8000u);
        EXPECT_NEAR(static_cast<double>(at(x, 250) & 0xFF), 255 * (1 - 128.0 / 255), 1.0);
        EXPECT_EQ(at(x, 251), 0x0000FFu);
        EXPECT_EQ(at(x, 252), 0x00FF00u);
    }
    EXPECT_EQ(at(248, 249), 0x0000FFu) << "left of the cursor";
    EXPECT_EQ(at(250, 253), 0x0000FFu) << "below the cursor";
}

INSTANTIATE_TEST_SUITE_P(Paths, X11ScreenRead, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SharedMemory" : "GetImage"; });

// What we write is what an independent reader sees: xwd dumps the root, ImageMagick decodes it.
TEST(X11Screen, WritesMatchWhatXwdSees) {
    auto driver = open_driver();
    ASSERT_TRUE(driver);
    const Rect r{700, 500, 732, 524};
    const auto written = pattern(32, 24, 6);
    driver->write_screen(r, written.data());
    driver->pointer_position();  // a round trip: the server has drawn it

    const std::string dump = ::testing::TempDir() + "x11_root.xwd";
    const std::string raw = ::testing::TempDir() + "x11_root.rgb";
    ASSERT_EQ(run({"xwd", "-root", "-silent", "-out", dump}), 0) << "xwd (x11-apps) is needed";
    ASSERT_EQ(run({"/usr/bin/convert", dump, "-crop", "32x24+700+500", "+repage", "rgb:" + raw}), 0)
        << "ImageMagick is needed";
    std::ifstream file(raw, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(bytes.size(), written.size() * 3);
    for (size_t i = 0; i < written.size(); ++i) {
        const uint32_t seen = (uint32_t{bytes[i * 3]} << 16) | (uint32_t{bytes[i * 3 + 1]} << 8) |
                              bytes[i * 3 + 2];
        ASSERT_EQ(seen, written[i]) << "pixel " << i;
    }
    std::remove(dump.c_str());
    std::remove(raw.c_str());
}

}  // namespace
