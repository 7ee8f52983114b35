// The command dispatcher: capture modes with the mouse hook they switch, the toggles, Clear Image,
// Exit, Help, and identifiers it does not know.
#include <cstring>

#include "test_capture_support.h"
#include "user/help/help_window.h"
#include "user/user_state.h"
#include "user/window_internal.h"

namespace pictavo_test {
namespace {

constexpr UINT kModes[] = {IDM_WINDOW, IDM_CLIENT, IDM_RECTANGLE, IDM_FIXEDRECT, IDM_ACTIVEWINDOW,
                           IDM_DESKTOP};

class CommandTest : public CaptureTest {
protected:
    // How many times the library has switched the hook on since start: each switch-on installs
    // a fresh system hook through the layer, each switch-off removes it.
    int hooks_installed() {
        int n = 0;
        harness.call([&] { n = win16::user::mouse_hooks_installed(); });
        return n;
    }

    std::vector<UINT> checked_modes() {
        std::vector<UINT> out;
        for (UINT id : kModes)
            if (item_state(id) & MF_CHECKED) out.push_back(id);
        return out;
    }

    // Chooses a mode; the Size dialog that Fixed Rectangle opens is left with Esc.
    void choose(UINT id) {
        command(static_cast<WORD>(id));
        if (id == IDM_FIXEDRECT) {
            ASSERT_TRUE(harness.find_top_level("Size")) << "Fixed Rectangle opens the Size dialog";
            harness.key(VK_ESCAPE);
            ASSERT_FALSE(harness.find_top_level("Size"));
        }
    }
};

// The capture mode is a state machine: the hook is on in the two rectangle modes and off in the
// other four, and the library hears only of changes. A redundant switch-on or switch-off while
// the hook is already in that state changes nothing the library does, so it is not visible here.
TEST_F(CommandTest, ModeSwitchesCheckOneItemAndSwitchTheHookOnlyOnChange) {
    struct Step {
        UINT command;
        bool hook_on;
        int installs;  // since start
    };
    const Step steps[] = {
        {IDM_RECTANGLE, true, 1},      {IDM_FIXEDRECT, true, 1},  {IDM_RECTANGLE, true, 1},
        {IDM_RECTANGLE, true, 1},      {IDM_DESKTOP, false, 1},   {IDM_CLIENT, false, 1},
        {IDM_ACTIVEWINDOW, false, 1},  {IDM_WINDOW, false, 1},    {IDM_WINDOW, false, 1},
        {IDM_FIXEDRECT, true, 2},      {IDM_ACTIVEWINDOW, false, 2}, {IDM_FIXEDRECT, true, 3},
        {IDM_FIXEDRECT, true, 3},      {IDM_WINDOW, false, 3},
    };
    EXPECT_EQ(checked_modes(), std::vector<UINT>{IDM_WINDOW});
    EXPECT_FALSE(harness.desktop().global_observer_on());
    const int start = hooks_installed();
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "command " << s.command);
        choose(s.command);
        EXPECT_EQ(app.wCaptureMode, s.command);
        EXPECT_EQ(checked_modes(), std::vector<UINT>{s.command});
        EXPECT_EQ(harness.desktop().global_observer_on(), s.hook_on);
        EXPECT_EQ(app.fHookInstalled, s.hook_on ? 1 : 0);
        EXPECT_EQ(hooks_installed() - start, s.installs);
    }
}

TEST_F(CommandTest, TogglesFlipTheirFlagAndCheckMarkEachTime) {
    struct Toggle {
        const char* item;
        UINT id;
        WORD* flag;
    };
    for (Toggle t : {Toggle{"&Capture Cursor", IDM_CAPTURECURSOR, &app.fCaptureCursor},
                     Toggle{"&Enable Timer", IDM_ENABLETIMER, &app.fTimerEnabled}}) {
        SCOPED_TRACE(t.item);
        for (int round = 1; round <= 3; ++round) {
            harness.click_menu(main(), {"&Options", t.item});
            const bool on = round % 2 == 1;
            EXPECT_EQ(*t.flag, on ? 1 : 0);
            EXPECT_EQ((item_state(t.id) & MF_CHECKED) != 0, on);
        }
    }
    // Neither toggle touched the mode or the other options.
    EXPECT_EQ(checked_modes(), std::vector<UINT>{IDM_WINDOW});
    EXPECT_EQ(app.wTimerSeconds, 2);
}

// The client area of the main window, as the screen shows it.
Picture main_client(ProgramHarness& harness) {
    RECT rc;
    POINT origin{0, 0};
    harness.call([&] {
        GetClientRect(app.hwndMain, &rc);
        ClientToScreen(app.hwndMain, &origin);
    });
    Picture p{rc.right - rc.left, rc.bottom - rc.top, {}};
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x) p.pixels.push_back(harness.pixel(origin.x + x, origin.y + y));
    return p;
}

bool uniform(const Picture& p, uint32_t colour) {
    for (uint32_t c : p.pixels)
        if (c != colour) return false;
    return true;
}

constexpr uint32_t kGray = 0x808080;  // the main window's class background

TEST_F(CommandTest, ClearImageDropsThePictureAndTheSplashAndGraysThePictureCommands) {
    ASSERT_FALSE(uniform(main_client(harness), kGray)) << "the splash shows at start";
    choose(IDM_DESKTOP);
    command(IDM_ZOOM200);
    command(IDM_CAPTURE);
    ASSERT_TRUE(app.hbmCapture);
    ASSERT_TRUE(app.hpalCapture);
    ASSERT_FALSE(uniform(main_client(harness), kGray)) << "the picture shows";
    const size_t objects = harness.gdi_object_count();

    harness.click_menu(main(), {"&View", "&Clear Image"});
    EXPECT_FALSE(app.hbmCapture);
    EXPECT_FALSE(app.hpalCapture);
    EXPECT_EQ(app.fShowSplash, 0);
    EXPECT_EQ(app.fHaveImage, 0);
    EXPECT_EQ(harness.gdi_object_count(), objects - 2) << "the picture and its palette are deleted";
    EXPECT_TRUE(uniform(main_client(harness), kGray)) << "neither picture nor splash";
    // The zoom and the capture options stay.
    EXPECT_EQ(app.wZoomCommand, IDM_ZOOM200);
    EXPECT_EQ(app.wCaptureMode, IDM_DESKTOP);
    send(WM_INITMENU, 0, 0);
    for (UINT id : {IDM_SAVE, IDM_COPY, IDM_PRINT, IDM_BITMAPINFO})
        EXPECT_EQ(item_state(id) & MF_GRAYED, static_cast<UINT>(MF_GRAYED)) << id;
}

TEST_F(CommandTest, ClearImageWithoutAPictureStillClearsTheSplash) {
    ASSERT_FALSE(uniform(main_client(harness), kGray));
    command(IDM_CLEARIMAGE);
    EXPECT_EQ(app.fShowSplash, 0);
    EXPECT_FALSE(app.hbmCapture);
    EXPECT_TRUE(uniform(main_client(harness), kGray));
    // A repaint from scratch shows nothing either.
    harness.call([] {
        InvalidateRect(app.hwndMain, nullptr, TRUE);
        UpdateWindow(app.hwndMain);
    });
    EXPECT_TRUE(uniform(main_client(harness), kGray));
}

TEST_F(CommandTest, UnknownIdentifiersChangeNothing) {
    AppState before = app;
    for (WORD id : {0, 1, 2, 111, 209, 272, 339, 399, 402, 0xFFFF}) command(id);
    EXPECT_EQ(std::memcmp(&before, &app, sizeof app), 0);
    EXPECT_EQ(harness.top_level_windows().size(), 1u) << "no dialog, no message box";
}

TEST_F(CommandTest, ExitIsPostedAndEndsTheProgram) {
    // Exit posts WM_CLOSE: the command itself returns before the window goes.
    bool alive_after_command = false;
    harness.call([&] {
        DoCommand(app.hwndMain, IDM_EXIT);
        alive_after_command = IsWindow(app.hwndMain);
    });
    EXPECT_TRUE(alive_after_command);
    ASSERT_TRUE(harness.finished());
    EXPECT_EQ(harness.exit_report().code, 0);
}

TEST_F(CommandTest, HelpOpensPictavoHlpAndDialogCommandsRunTheirDialogs) {
    command(IDM_HELPCONTENTS);
    std::string help;
    harness.call([&] { help = win16::user::help_state().last_file; });
    EXPECT_EQ(help, "PICTAVO.HLP");
    // The help file beside the program opens in the help window, at its title.
    EXPECT_FALSE(harness.message_box()) << "the help file was not found";
    HWND help_window = harness.find_top_level("Help - PICTAVO.HLP");
    ASSERT_TRUE(help_window);
    EXPECT_TRUE(IsWindowVisible(help_window));
    harness.call([] { WinHelp(app.hwndMain, "PICTAVO.HLP", HELP_QUIT, 0L); });
    EXPECT_FALSE(harness.find_top_level("Help - PICTAVO.HLP")) << "HELP_QUIT closes it";
    // A file that is nowhere to be found is said so.
    harness.call([] { WinHelp(app.hwndMain, "NOSUCH.HLP", HELP_INDEX, 0L); });
    ASSERT_TRUE(harness.message_box());
    EXPECT_EQ(harness.message_box()->text, "Cannot find the help file NOSUCH.HLP.");
    harness.answer_message_box(IDOK);
    for (auto w : harness.top_level_windows())
        if (w != main()) harness.call([w] { PostMessage(w, WM_CLOSE, 0, 0L); });

    struct Dialog {
        UINT id;
        const char* caption;
    };
    for (Dialog d : {Dialog{IDM_ABOUT, "About Pictavo"}, Dialog{IDM_SETTIMER, "Timer"},
                     Dialog{IDM_BITMAPINFO, "Bitmap Info"}, Dialog{IDM_FIXEDRECT, "Size"}}) {
        SCOPED_TRACE(d.caption);
        command(static_cast<WORD>(d.id));
        HWND dlg = harness.find_top_level(d.caption);
        ASSERT_TRUE(dlg);
        EXPECT_FALSE(IsWindowEnabled(main())) << "the owner is disabled while the dialog runs";
        harness.key(VK_ESCAPE);
        EXPECT_FALSE(harness.find_top_level(d.caption));
        EXPECT_TRUE(IsWindowEnabled(main()));
    }
}

}  // namespace
}  // namespace pictavo_test
