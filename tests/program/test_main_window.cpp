// The main window as the user handles it with the mouse and the keyboard: quick clicks on the menu
// bar, sizing by the frame and by the system menu, minimising and restoring, and the sizes a
// window manager gives it. Each ends with WM_SIZE and a window painted at its new size.
#include <array>
#include <filesystem>

#include "program_fixture.h"

namespace pictavo_test {
namespace {

using win16::driver::ModAlt;
using win16::driver::Point;
using win16::driver::Rect;

constexpr uint32_t kViewGray = 0x808080;      // the class background the view erases with
constexpr uint32_t kFrameGray = 0xC0C0C0;     // the sizing frame's face

class MainWindowTest : public PictavoTest {
protected:
    RECT window_rect() {
        RECT rc;
        harness.call([&] { GetWindowRect(main(), &rc); });
        return rc;
    }

    RECT client_rect() {
        RECT rc;
        harness.call([&] { GetClientRect(main(), &rc); });
        return rc;
    }

    bool iconic() {
        BOOL result = FALSE;
        harness.call([&] { result = IsIconic(main()); });
        return result;
    }

    // The WM_SIZE messages the main window got since spying started: wParam, width, height.
    std::vector<std::array<int, 3>> sizes() {
        std::vector<std::array<int, 3>> out;
        for (auto& m : harness.take_spied())
            if (m.hwnd == main() && m.message == WM_SIZE)
                out.push_back({static_cast<int>(m.wParam), LOWORD(m.lParam), HIWORD(m.lParam)});
        return out;
    }

    // The window is on the screen at its rectangle and painted at its size: the sizing frame
    // along its edges and, far from the splash picture at the top-left, the view's gray down to
    // the client area's bottom-right corner.
    void expect_painted_at(RECT rc) {
        const RECT client = client_rect();
        EXPECT_EQ(harness.pixel(rc.left + 1, rc.top + 1), kFrameGray);
        EXPECT_EQ(harness.pixel(rc.right - 2, rc.bottom - 2), kFrameGray);
        EXPECT_EQ(harness.pixel(rc.right - 1, rc.bottom - 1), 0x000000u) << "the frame's outer line";
        POINT corner{static_cast<int16_t>(client.right - 1), static_cast<int16_t>(client.bottom - 1)};
        harness.call([&] { ClientToScreen(main(), &corner); });
        EXPECT_EQ(harness.pixel(corner.x, corner.y), kViewGray) << "the client area's far corner";
        EXPECT_EQ(harness.pixel(rc.right, rc.bottom), win16::driver::kVirtualDesktopColour);
    }

    // Press, move and release, all there before the program looks (xdotool without pauses).
    void quick_drag(int x, int y, int dx, int dy) {
        using Kind = win16::driver::Event::Kind;
        for (auto [kind, at] : {std::pair{Kind::ButtonDown, Point{x, y}},
                                std::pair{Kind::PointerMove, Point{x + dx, y + dy}},
                                std::pair{Kind::ButtonUp, Point{x + dx, y + dy}}}) {
            win16::driver::Event e;
            e.kind = kind;
            e.pos = at;
            harness.desktop().inject(e);
        }
        harness.run();
    }

    void open_system_menu_by_keyboard() {
        harness.key_down(VK_MENU, ModAlt);
        harness.key(VK_SPACE, ModAlt, ' ');
        harness.key_up(VK_MENU);
    }
};

// What UpdateWindow paints is on the screen when it returns, before the program waits again (a
// notice shown before a long save must not stay empty).
TEST_F(MainWindowTest, UpdateWindowPutsThePaintOnTheScreenAtOnce) {
    RECT rc = window_rect();
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    ASSERT_NE(harness.pixel(cx, cy), kViewGray) << "the splash picture is in the middle";
    uint32_t during = 0;
    harness.call([&] {
        app.fShowSplash = 0;
        InvalidateRect(app.hwndMain, nullptr, TRUE);
        UpdateWindow(app.hwndMain);
        during = harness.pixel(cx, cy);
    });
    EXPECT_EQ(during, kViewGray) << "the paint reached only the window's buffer";
}

// A press and release that arrive together (xdotool's click, a touchpad tap) do what a held
// click does: Kapt! starts the capture, a popup item's title opens its menu, the caption moves.
TEST_F(MainWindowTest, QuickClicksOnTheMenuBarActAsHeldOnes) {
    auto file = harness.menu_bar_item_point(main(), "&File");
    ASSERT_TRUE(file);
    harness.quick_click(file->x, file->y);
    EXPECT_EQ(harness.open_popup_menus().size(), 1u);
    auto exit_item = harness.open_menu_item_point("E&xit");
    ASSERT_TRUE(exit_item);
    harness.key(VK_ESCAPE);
    harness.key(VK_ESCAPE);

    auto kapt = harness.menu_bar_item_point(main(), "&Kapt!");
    ASSERT_TRUE(kapt);
    harness.quick_click(kapt->x, kapt->y);
    EXPECT_EQ(app.fCapturing, 1) << "Kapt! started nothing";
    EXPECT_FALSE(IsWindowVisible(main()));
    // The picker has the pointer; a quick click on the desktop picks it and the capture ends.
    harness.quick_click(630, 470);
    EXPECT_EQ(app.fCapturing, 0);
    EXPECT_TRUE(IsWindowVisible(main()));
    EXPECT_STREQ(app.szCaptureTitle, "Entire screen");

    // A quick drag of the caption moves the window by the whole drag.
    const RECT before = window_rect();
    quick_drag(before.left + 200, before.top + 10, 37, 21);
    const RECT after = window_rect();
    EXPECT_EQ(after.left, before.left + 37);
    EXPECT_EQ(after.top, before.top + 21);
}

// Dragging a border or a corner of the sizing frame: the borders held follow the pointer, no
// smaller than the smallest window; WM_SIZE tells the view, and the window is painted at once.
TEST_F(MainWindowTest, TheSizingFrameFollowsThePointer) {
    struct Drag {
        const char* what;
        int x, y;        // the press, from the window's top-left (negative: from its right/bottom)
        int dx, dy;
        RECT change;     // added to left, top, right, bottom
        bool quick;      // press, moves and release back to back
    };
    const Drag drags[] = {
        {"bottom-right corner", -2, -2, 60, 40, {0, 0, 60, 40}, false},
        {"left border", 1, 100, -30, 5, {-30, 0, 0, 0}, false},
        {"top border", 100, 1, 7, 25, {0, 25, 0, 0}, true},
        {"smaller than the smallest", -2, -2, -1000, -1000, {0, 0, 0, 0}, false},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        const RECT before = window_rect();
        const int x = d.x < 0 ? before.right + d.x : before.left + d.x;
        const int y = d.y < 0 ? before.bottom + d.y : before.top + d.y;
        harness.start_spying();
        if (d.quick) {
            quick_drag(x, y, d.dx, d.dy);
        } else {
            harness.press(x, y);
            harness.move_to(x + d.dx / 2, y + d.dy / 2);
            harness.move_to(x + d.dx, y + d.dy);
            harness.release(x + d.dx, y + d.dy);
        }
        RECT after = window_rect();
        if (std::string(d.what) == "smaller than the smallest") {
            EXPECT_EQ(after.right - after.left, GetSystemMetrics(SM_CXMIN));
            EXPECT_EQ(after.bottom - after.top, GetSystemMetrics(SM_CYMIN));
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.top, before.top);
            continue;
        }
        EXPECT_EQ(after.left, before.left + d.change.left);
        EXPECT_EQ(after.top, before.top + d.change.top);
        EXPECT_EQ(after.right, before.right + d.change.right);
        EXPECT_EQ(after.bottom, before.bottom + d.change.bottom);
        const RECT client = client_rect();
        auto got = sizes();
        ASSERT_FALSE(got.empty()) << "no WM_SIZE";
        EXPECT_EQ(got.back(), (std::array<int, 3>{SIZE_RESTORED, client.right, client.bottom}));
        expect_painted_at(after);
        if (!d.quick) continue;
        std::filesystem::create_directories(PICTAVO_OUT_DIR);
        harness.save_png(out_path("main-window-sized-virtual.png"));
    }
}

// The system menu's Size works by the keys: the first arrow picks a border, the next ones move it
// 8 pixels, Esc puts the size back and Enter keeps it.
TEST_F(MainWindowTest, TheSystemMenusSizeWorksWithTheArrowKeys) {
    const RECT before = window_rect();
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "Enter" : "Esc");
        open_system_menu_by_keyboard();
        ASSERT_EQ(harness.open_popup_menus().size(), 1u);
        harness.key('S');
        for (int vk : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN}) harness.key(vk);
        RECT sizing = window_rect();
        EXPECT_EQ(sizing.right, before.right + 16);
        EXPECT_EQ(sizing.bottom, before.bottom + 8);
        EXPECT_EQ(sizing.left, before.left);
        harness.key(keep ? VK_RETURN : VK_ESCAPE);
        RECT after = window_rect();
        EXPECT_EQ(after.right, keep ? before.right + 16 : before.right);
        EXPECT_EQ(after.bottom, keep ? before.bottom + 8 : before.bottom);
        expect_painted_at(after);
    }
    // The keys belong to the window again.
    EXPECT_FALSE(harness.desktop().pointer_grabbed());
}

// The minimise button hands the window to the window manager as an icon; when the window manager
// brings it back it is the same window, painted, at its size.
TEST_F(MainWindowTest, MinimiseAndRestore) {
    const RECT rc = window_rect();
    const win16::driver::SurfaceId surface = harness.surface_of(main());
    std::vector<uint32_t> shown = harness.desktop().framebuffer();
    // The minimise button: where the window answers HTMINBUTTON along its caption.
    POINT button{0, 0};
    harness.call([&] {
        for (int x = rc.right - 1; x > rc.left && !button.x; --x)
            if (SendMessage(main(), WM_NCHITTEST, 0, MAKELPARAM(x, rc.top + 10)) == HTMINBUTTON)
                button = POINT{static_cast<int16_t>(x - 5), static_cast<int16_t>(rc.top + 10)};
    });
    ASSERT_TRUE(button.x) << "no minimise button";
    harness.start_spying();
    harness.click(button.x, button.y);
    EXPECT_TRUE(iconic());
    EXPECT_TRUE(harness.desktop().surface_minimized(surface));
    EXPECT_FALSE(harness.desktop().surface_visible(surface));
    const RECT client = client_rect();
    auto got = sizes();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0], SIZE_MINIMIZED);
    EXPECT_NE(GetActiveWindow(), main());

    harness.desktop().window_manager_restores(surface);
    harness.run();
    EXPECT_FALSE(iconic());
    EXPECT_TRUE(harness.desktop().surface_visible(surface));
    got = sizes();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::array<int, 3>{SIZE_RESTORED, client.right, client.bottom}));
    EXPECT_EQ(GetActiveWindow(), main());
    EXPECT_EQ(harness.desktop().framebuffer(), shown) << "the window is not as it was";

    // The window manager's own minimise (its keys, a task bar) is followed the same way, and
    // Restore brings the window back from there too.
    harness.desktop().window_manager_minimizes(surface);
    harness.run();
    EXPECT_TRUE(iconic());
    EXPECT_EQ(sizes().at(0)[0], SIZE_MINIMIZED);
    harness.call([] { PostMessage(app.hwndMain, WM_SYSCOMMAND, SC_RESTORE, 0L); });
    EXPECT_FALSE(iconic());
    EXPECT_TRUE(harness.desktop().surface_visible(surface));
    EXPECT_EQ(harness.desktop().framebuffer(), shown);

    // The system menu's Minimize, by the keyboard.
    open_system_menu_by_keyboard();
    harness.key('N');
    EXPECT_TRUE(iconic());
}

// A size the window manager imposes (a resize by its own keys or a tool): the window follows with
// WM_SIZE and is painted at the new size, nothing stale or blank in the new area.
TEST_F(MainWindowTest, SizesImposedByTheWindowManagerArePaintedAtOnce) {
    const RECT rc = window_rect();
    const auto surface = harness.surface_of(main());
    harness.start_spying();
    const Rect bigger{rc.left - 20, rc.top + 10, rc.right + 100, rc.bottom + 60};
    harness.desktop().window_manager_places(surface, bigger);
    harness.run();
    const RECT after = window_rect();
    EXPECT_EQ(after.left, bigger.left);
    EXPECT_EQ(after.top, bigger.top);
    EXPECT_EQ(after.right, bigger.right);
    EXPECT_EQ(after.bottom, bigger.bottom);
    const RECT client = client_rect();
    auto got = sizes();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), (std::array<int, 3>{SIZE_RESTORED, client.right, client.bottom}));
    expect_painted_at(after);
}

LRESULT CALLBACK plain_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A window without a sizing frame and minimise box keeps its size: no Size, no Minimize.
TEST_F(MainWindowTest, AFixedWindowIsNeitherSizedNorMinimised) {
    HWND fixed;
    harness.call([&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = plain_window_proc;
        wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "PlainTest";
        RegisterClass(&wc);
        fixed = CreateWindow("PlainTest", "Fixed", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 20, 20, 200,
                             120, HWND(), HMENU(), HINSTANCE(), nullptr);
        ShowWindow(fixed, SW_SHOWNORMAL);
        SendMessage(fixed, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        SendMessage(fixed, WM_SYSCOMMAND, SC_SIZE + 8, MAKELPARAM(219, 139));
    });
    harness.move_to(300, 300);
    harness.release(300, 300);
    RECT rc;
    BOOL minimized = TRUE;
    harness.call([&] {
        GetWindowRect(fixed, &rc);
        minimized = IsIconic(fixed);
    });
    EXPECT_FALSE(minimized);
    EXPECT_EQ(rc.right - rc.left, 200);
    EXPECT_EQ(rc.bottom - rc.top, 120);
}

}  // namespace
}  // namespace pictavo_test
