// Start-up, the main window procedure and the end of the program.
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "imaging.h"
#include "program_fixture.h"
#include "startup/instance_lock.h"

namespace pictavo_test {
namespace {

using win16::driver::ModAlt;
using win16::driver::ModControl;

// Both bits together: a check against kGrayed needs the two of them set and a check against 0
// needs both clear, so an item with just one of them fails either way.
constexpr UINT kGrayed = MF_GRAYED | MF_DISABLED;

// The size compared is that of the whole window rectangle, with title bar, menu and borders, not
// that of the client area.
TEST_F(PictavoTest, MainWindowIsTitledAndSizedAsAsked) {
    ASSERT_TRUE(main());
    RECT rc;
    GetWindowRect(main(), &rc);
    EXPECT_EQ(rc.right - rc.left, 450);
    EXPECT_EQ(rc.bottom - rc.top, 345);
    char title[32];
    GetWindowText(main(), title, sizeof title);
    EXPECT_STREQ(title, "Pictavo");
    EXPECT_TRUE(app.hbmSplash);
    EXPECT_EQ(harness.top_level_windows().front(), main());
}

TEST_F(PictavoTest, InitialMenuStateAndGrayingFollowThePicture) {
    EXPECT_TRUE(item_state(IDM_WINDOW) & MF_CHECKED);
    EXPECT_TRUE(item_state(IDM_ZOOM100) & MF_CHECKED);
    EXPECT_FALSE(item_state(IDM_RECTANGLE) & MF_CHECKED);
    EXPECT_FALSE(item_state(IDM_CAPTURECURSOR) & MF_CHECKED);

    // Opening the File menu lets the window gray the picture commands.
    harness.click_menu(main(), {"&File"});
    ASSERT_EQ(harness.open_popup_menus().size(), 1u);
    for (UINT id : {IDM_SAVE, IDM_COPY, IDM_PRINT, IDM_BITMAPINFO})
        EXPECT_EQ(item_state(id) & kGrayed, kGrayed) << id;
    EXPECT_EQ(item_state(IDM_EXIT) & kGrayed, 0u);
    // The first Escape closes the popup and the second leaves the menu bar. With one alone the
    // menu would stay active and take the input that follows.
    harness.key(VK_ESCAPE);
    harness.key(VK_ESCAPE);
    EXPECT_TRUE(harness.open_popup_menus().empty());

    // After a capture attempt the same menu enables them, and a clear grays them again.
    harness.call([] { app.fHaveImage = 1; });
    // Any popup of the bar will do, because WM_INITMENU comes when the menu as a whole becomes
    // active, not for a single popup. The flag alone decides here; no bitmap has been stored.
    harness.click_menu(main(), {"&View"});
    for (UINT id : {IDM_SAVE, IDM_COPY, IDM_PRINT, IDM_BITMAPINFO}) EXPECT_EQ(item_state(id) & kGrayed, 0u) << id;
    harness.key(VK_ESCAPE);
    harness.key(VK_ESCAPE);
    harness.call([] { app.fHaveImage = 0; });
    // Sent directly, the message refreshes the items without opening a menu, so no Escape is
    // needed afterwards.
    send(WM_INITMENU, 0, 0);
    for (UINT id : {IDM_SAVE, IDM_COPY, IDM_PRINT, IDM_BITMAPINFO})
        EXPECT_EQ(item_state(id) & kGrayed, kGrayed) << id;
}

// Keeps the order and any repeats of the WM_COMMAND messages sent to hwnd. Comparing the result
// with a one-element vector therefore also fails when a key gives its command twice.
std::vector<WPARAM> commands_to(const std::vector<win16::testing::SpiedMessage>& spied, HWND hwnd) {
    std::vector<WPARAM> out;
    for (auto& m : spied)
        if (m.hwnd == hwnd && m.message == WM_COMMAND) out.push_back(m.wParam);
    return out;
}

TEST_F(PictavoTest, AcceleratorsReachTheDispatcherUnlessGrayed) {
    harness.start_spying();
    harness.key(VK_F1);
    EXPECT_EQ(commands_to(harness.take_spied(), main()), std::vector<WPARAM>{IDM_HELPCONTENTS});
    // A box still open would take the next keys instead of the main window, so it is answered if
    // there is one.
    if (auto box = harness.message_box()) harness.answer_message_box(IDOK);

    // Without a picture Save and Copy are grayed: their keys send nothing.
    harness.start_spying();
    harness.key_down(VK_CONTROL, ModControl);
    harness.key('S', ModControl);
    harness.key('C', ModControl);
    harness.key_up(VK_CONTROL);
    auto spied = harness.take_spied();
    EXPECT_TRUE(commands_to(spied, main()).empty());
    // An empty command list alone could also mean that the keys were lost. WM_INITMENU at the main
    // window shows that they got as far as the accelerator handling, which has the menu's graying
    // brought up to date first.
    bool saw_initmenu = false;
    for (auto& m : spied) saw_initmenu |= m.hwnd == main() && m.message == WM_INITMENU;
    EXPECT_TRUE(saw_initmenu);

    // After a capture attempt both keys give their command (which, without a stored picture,
    // says so in a message box).
    harness.call([] { app.fHaveImage = 1; });
    for (auto [key, id] : {std::pair{'S', IDM_SAVE}, std::pair{'C', IDM_COPY}}) {
        harness.start_spying();
        harness.key_down(VK_CONTROL, ModControl);
        harness.key(key, ModControl);
        harness.key_up(VK_CONTROL);
        EXPECT_EQ(commands_to(harness.take_spied(), main()), std::vector<WPARAM>{static_cast<WPARAM>(id)});
        // The box is answered inside the loop, since the second key must find the main window
        // active again.
        if (harness.message_box()) harness.answer_message_box(IDOK);
    }
}

TEST_F(PictavoTest, QueryNewPaletteReportsWhetherAPaletteWasRealised) {
    EXPECT_EQ(send(WM_QUERYNEWPALETTE, 0, 0), 0);
    harness.call([] {
        LOGPALETTE pal{0x300, 1, {{10, 20, 30, 0}}};
        app.hpalCapture = CreatePalette(&pal);
    });
    // Counted after the palette is made, so that the palette itself does not look like a leak.
    size_t before = harness.gdi_object_count();
    EXPECT_EQ(send(WM_QUERYNEWPALETTE, 0, 0), 1);
    // wParam names the window that changed the palette: first the main window itself, then another
    // one. Both cases have to return 0 and leave no DC behind.
    EXPECT_EQ(send(WM_PALETTECHANGED, main().value, 0), 0);
    EXPECT_EQ(send(WM_PALETTECHANGED, GetDesktopWindow().value, 0), 0);
    EXPECT_EQ(harness.gdi_object_count(), before) << "palette handling must release its DCs";
}

TEST_F(PictavoTest, SizeMessageArrivingInsideTheSizeWorkIsDropped) {
    // The guard is set by hand, as if size work were already running. Work that ran to its end
    // would clear it, so a value still at 1 shows that the message was dropped. The second WM_SIZE
    // arrives with the guard down and must leave it down.
    harness.call([] { app.fInSize = 1; });
    send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 100));
    EXPECT_EQ(app.fInSize, 1) << "a nested WM_SIZE must not run the size work nor clear the guard";
    harness.call([] { app.fInSize = 0; });
    send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 100));
    EXPECT_EQ(app.fInSize, 0);
}

TEST_F(PictavoTest, TimerAndHookMessagesOutsideACaptureChangeNothing) {
    AppState before = app;
    send(WM_TIMER, ID_CAPTURETIMER, 0);
    send(WM_HOOKMOUSE, 516, MAKELPARAM(10, 10));
    send(WM_HOOKMOUSE, 517, MAKELPARAM(10, 10));
    // RECT holds nothing but its four edges, so comparing bytes compares exactly those.
    EXPECT_EQ(std::memcmp(&before.rcSelect, &app.rcSelect, sizeof(RECT)), 0);
    EXPECT_EQ(app.fCapturing, 0);
    EXPECT_TRUE(harness.desktop().surface_visible(1));
}

// The name also becomes part of the test's name, where googletest accepts no spaces or
// punctuation. The way to close is a plain function pointer, so its lambda cannot capture anything
// and gets the harness and window as arguments.
struct CloseWay {
    const char* name;
    void (*close)(ProgramHarness&, HWND);
};
void PrintTo(const CloseWay& c, std::ostream* out) { *out << c.name; }

class PictavoClose : public PictavoTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(PictavoClose, EndsWinMainWithZeroAndLeavesNothingAlive) {
    GetParam().close(harness, main());
    // The exit report is read once the program has ended; if it still runs, the test stops here.
    ASSERT_TRUE(harness.finished());
    EXPECT_EQ(harness.exit_report().code, 0);
    EXPECT_EQ(harness.exit_report().gdi_objects, 0u);
    EXPECT_EQ(harness.exit_report().windows, 0u);
    EXPECT_EQ(harness.exit_report().global_blocks, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PictavoClose,
    ::testing::Values(
        CloseWay{"AltF4", [](ProgramHarness& h, HWND) { h.key_down(VK_MENU, ModAlt); h.key(VK_F4, ModAlt); h.key_up(VK_MENU); }},
        CloseWay{"SystemMenuClose",
                 [](ProgramHarness& h, HWND hwnd) {
                     RECT rc;
                     GetWindowRect(hwnd, &rc);
                     // The point is counted from the window's outer top-left corner, so it hits
                     // the system menu box wherever the window stands.
                     h.click(rc.left + 10, rc.top + 12);
                     auto p = h.open_menu_item_point("&Close\tAlt+F4");
                     // A failure here leaves just this lambda. The test body goes on and stops at
                     // its own check that the program has finished.
                     ASSERT_TRUE(p);
                     h.click(p->x, p->y);
                 }},
        CloseWay{"WindowManagerClose",
                 [](ProgramHarness& h, HWND) {
                     win16::driver::Event e;
                     e.kind = win16::driver::Event::Kind::CloseRequest;
                     e.surface = 1;
                     // The request enters through the desktop, not as a message sent to the
                     // window; run() then lets the program act on it.
                     h.desktop().inject(e);
                     h.run();
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictavoSecondCopy, ShowsTheMessageCreatesNoWindowAndReturnsZero) {
    ProgramOptions options = pictavo_options();
    // The process id keeps the key apart from those of other test processes running at the same
    // time.
    options.instance_key = "second-copy-test-" + std::to_string(getpid());
    // Declared before the harness, the lock is held until after the harness is destroyed, so the
    // program finds it taken throughout.
    win16::startup::InstanceLock first(options.instance_key);  // the copy that runs already
    ASSERT_FALSE(first.another_copy_runs());
    ProgramHarness second(options);
    second.start();
    auto box = second.message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "Pictavo is already running.  You cannot start multiple copies of Pictavo.");
    EXPECT_EQ(box->caption, "Pictavo");
    EXPECT_EQ(box->type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    // The one top-level window is the message box, as hwndMain is still null.
    EXPECT_EQ(second.top_level_windows().size(), 1u);
    EXPECT_FALSE(app.hwndMain);
    second.answer_message_box(IDOK);
    ASSERT_TRUE(second.finished());
    EXPECT_EQ(second.exit_report().code, 0);
    EXPECT_EQ(second.exit_report().windows, 0u);
}

// Pictures of the screen, and of the main window alone for the end-to-end test to compare the X
// server's pixels with (it names a folder in PICTAVO_WINDOW_SHOTS).
TEST_F(PictavoTest, ScreenshotsOfTheMenus) {
    std::filesystem::create_directories(out_dir());
    // Null when the variable is not set; the window pictures are then skipped and the screen
    // pictures are still saved.
    const char* window_shots = std::getenv("PICTAVO_WINDOW_SHOTS");
    RECT rc;
    GetWindowRect(main(), &rc);
    auto shoot = [&](const std::string& screen_name, const std::string& window_name) {
        EXPECT_TRUE(harness.save_png(out_path(screen_name)));
        if (window_shots) {
            EXPECT_TRUE(harness.save_png(std::string(window_shots) + "/" + window_name, rc));
        }
    };
    shoot("main-virtual.png", "main-window.png");
    harness.click_menu(main(), {"&File"});
    shoot("main-file-menu-virtual.png", "main-window-file-menu.png");
    // Right moves along the bar; on a highlighted popup item it opens that popup instead.
    harness.key(VK_RIGHT);
    EXPECT_TRUE(harness.open_menu_item_point("&Full Screen"));
    harness.key(VK_RIGHT);
    EXPECT_TRUE(harness.open_menu_item_point("&400%"));
    // Escape closes just the popup with the zoom factors. Down then moves the highlight off the
    // item that opens it; otherwise the next Right would open it again instead of moving on along
    // the bar.
    harness.key(VK_ESCAPE);
    EXPECT_FALSE(harness.open_menu_item_point("&400%"));
    harness.key(VK_DOWN);
    harness.key(VK_RIGHT);
    ASSERT_TRUE(harness.open_menu_item_point("&Window"));
    shoot("main-options-menu-virtual.png", "main-window-options-menu.png");
}

}  // namespace
}  // namespace pictavo_test
