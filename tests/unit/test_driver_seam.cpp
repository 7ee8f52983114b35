// What crosses the driver seam when the display refuses: the driver says so, and USER keeps what
// could not be shown instead of forgetting it.
#include <gtest/gtest.h>

#include "internal/user_internal.h"
#include "scoped_system.h"
#include "user/user_state.h"

namespace {

using win16::driver::PixelView;
using win16::driver::Rect;
using win16::driver::SurfaceKind;

// Each operation runs once where it must succeed and once where it must be refused. The last check
// reads back one pixel to see that the accepted calls took effect.
TEST(DriverSeam, TheVirtualDesktopRefusesSurfacesItDoesNotKnow) {
    win16::testing::ScopedSystem system(200, 150);
    auto& desktop = system.desktop();
    const auto known = desktop.create_surface(SurfaceKind::Main, Rect{10, 10, 60, 40}, 0, "known");
    const auto unknown = known + 100;
    const std::vector<uint32_t> pixels(50 * 30, 0x123456);
    const PixelView view{pixels.data(), 50, 30, 50};
    struct Case {
        const char* operation;
        bool on_known, on_unknown;
    };
    // The calls run while this table is built, in the order written, so the known surface is
    // shown, then moved, then presented. write_screen takes no surface, so its refused case passes
    // null pixels instead.
    const Case cases[] = {
        {"show", desktop.show_surface(known, true), desktop.show_surface(unknown, true)},
        {"move", desktop.move_surface(known, Rect{20, 20, 70, 50}), desktop.move_surface(unknown, Rect{20, 20, 70, 50})},
        {"present", desktop.present(known, view, Rect{0, 0, 50, 30}), desktop.present(unknown, view, Rect{0, 0, 50, 30})},
        {"write_screen", desktop.write_screen(Rect{0, 0, 50, 30}, pixels.data()), desktop.write_screen(Rect{0, 0, 50, 30}, nullptr)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.on_known) << c.operation;
        EXPECT_FALSE(c.on_unknown) << c.operation;
    }
    // Pixel (60,45) is inside the moved rectangle 20,20-70,50 but outside the first one,
    // 10,10-60,40, and outside what write_screen covers, so the move and the present must both
    // have worked.
    EXPECT_EQ(desktop.framebuffer()[45 * 200 + 60], 0x123456u) << "the presented surface shows";
}

TEST(DriverSeam, AWindowTheDisplayCannotShowStaysDirtyUntilItCan) {
    win16::testing::ScopedSystem system(200, 150);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "SeamTestWindow";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_TRUE(RegisterClass(&wc));
    HWND hwnd = CreateWindow("SeamTestWindow", "", WS_POPUP | WS_VISIBLE, 10, 10, 80, 60, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd);
    UpdateWindow(hwnd);
    win16::user::flush_surfaces();
    win16::user::Window* w = win16::user::window(hwnd);
    ASSERT_TRUE(w && w->buffer && w->surface);
    // The region must be empty here, or the final check would pass without a refused present.
    ASSERT_TRUE(w->buffer->dirty.empty());

    // The display loses the window's surface: what is drawn next cannot be shown.
    system.desktop().destroy_surface(w->surface);
    // The 20 by 20 black square is what the next flush tries to present to the destroyed surface.
    HDC dc = GetDC(hwnd);
    PatBlt(dc, 0, 0, 20, 20, BLACKNESS);
    ReleaseDC(hwnd, dc);
    win16::user::flush_surfaces();
    EXPECT_FALSE(w->buffer->dirty.empty()) << "a refused present must leave the part to show";
    DestroyWindow(hwnd);
}

}  // namespace
