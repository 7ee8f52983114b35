// Capture control: every mode from the command to the stored picture, the delay with the clock
// moved by the test, and the ways a capture ends without a picture.
#include <cstring>

#include "test_capture_support.h"

namespace pictavo_test {
namespace {

using K = Event::Kind;

class CaptureControl : public CaptureTest {
protected:
    // The screen as it is while the main window is hidden, which is what a capture sees.
    Picture screen_without_main() {
        harness.call([] { ShowWindow(app.hwndMain, SW_HIDE); });
        Picture p = screen();
        harness.call([] { ShowWindow(app.hwndMain, SW_SHOW); });
        return p;
    }

    RECT window_rect(HWND hwnd) {
        RECT rc;
        harness.call([&] { GetWindowRect(hwnd, &rc); });
        return rc;
    }

    RECT client_rect_on_screen(HWND hwnd) {
        RECT rc;
        harness.call([&] {
            GetClientRect(hwnd, &rc);
            POINT o{0, 0};
            ClientToScreen(hwnd, &o);
            OffsetRect(&rc, o.x, o.y);
        });
        return rc;
    }

    // Mode, then the capture command; a picker waits for the test to point.
    void capture_in(UINT mode) {
        command(static_cast<WORD>(mode));
        command(IDM_CAPTURE);
    }

    void expect_finished_with_picture() {
        EXPECT_EQ(app.fCapturing, 0);
        EXPECT_EQ(app.fHaveImage, 1);
        EXPECT_TRUE(app.hbmCapture);
        EXPECT_TRUE(app.hpalCapture);
        EXPECT_TRUE(main_visible());
    }

    void expect_message(const char* text) {
        auto box = harness.message_box();
        ASSERT_TRUE(box) << "expected the message \"" << text << "\"";
        EXPECT_EQ(box->text, text);
        EXPECT_EQ(box->caption, "Pictavo");
        EXPECT_EQ(box->type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        HWND owner;
        harness.call([&] { owner = GetWindow(box->hwnd, GW_OWNER); });
        EXPECT_FALSE(owner) << "the main window is hidden: the message has no owner";
        harness.answer_message_box(IDOK);
        EXPECT_FALSE(harness.message_box());
    }

    // A click on the main window's caption, as the user turns back to the program.
    void activate_main() {
        const RECT rc = window_rect(main());
        harness.click(rc.left + 60, rc.top + 8);
        HWND active;
        harness.call([&] { active = GetActiveWindow(); });
        ASSERT_EQ(active, main());
    }

    // Moves the clock in steps no longer than a second, as time passes for a waiting program.
    void let_time_pass(uint64_t ms) {
        while (ms > 0) {
            uint64_t step = std::min<uint64_t>(ms, 1000);
            harness.advance_clock(step);
            ms -= step;
        }
    }
};

TEST_F(CaptureControl, DesktopCapturesTheWholeScreenAsItIsShown) {
    other_window({300, 200, 420, 260});
    const Picture expected = screen_without_main();
    capture_in(IDM_DESKTOP);
    expect_finished_with_picture();
    EXPECT_EQ(captured(), expected) << first_difference(captured(), expected);
    EXPECT_STREQ(app.szCaptureTitle, "Entire screen");
    EXPECT_EQ(app.fShowSplash, 0);
}

TEST_F(CaptureControl, TheCursorIsInThePictureOnlyWhenAsked) {
    other_window({300, 200, 420, 260});
    const Picture expected = screen_without_main();
    command(IDM_DESKTOP);
    for (bool with_cursor : {false, true}) {
        SCOPED_TRACE(with_cursor ? "with cursor" : "without cursor");
        if (with_cursor) command(IDM_CAPTURECURSOR);
        harness.move_to(350, 230);
        command(IDM_CAPTURE);
        Picture got = captured();
        ASSERT_EQ(got.pixels.size(), expected.pixels.size());
        int changed = 0;
        bool outside_cursor = false;
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x)
                if (got.at(x, y) != expected.at(x, y)) {
                    ++changed;
                    outside_cursor |= x < 350 || x >= 350 + 32 || y < 230 || y >= 230 + 32;
                }
        if (with_cursor) {
            EXPECT_GT(changed, 20) << "the arrow is drawn at the pointer";
            EXPECT_FALSE(outside_cursor);
        } else {
            EXPECT_EQ(changed, 0);
        }
    }
}

// The window as the user sees it (frame included) or its client area only; the picked window is
// raised over the one that covered part of it before the grab.
struct AreaCase {
    UINT mode;
    bool client;
};
void PrintTo(const AreaCase& c, std::ostream* out) { *out << "mode " << c.mode << (c.client ? ", client" : ""); }

class CaptureArea : public CaptureControl, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(CaptureArea, PickedWindowGivesItsAreaExactly) {
    HWND target = other_window({150, 100, 350, 220}, "Target window", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    other_window({300, 180, 400, 260}, "Covering");
    // What the target looks like when nothing covers it.
    harness.call([&] {
        SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        UpdateWindow(target);
    });
    const RECT area = GetParam().client ? client_rect_on_screen(target) : window_rect(target);
    const Picture expected = crop(screen_without_main(), area);
    // Cover it again, and activate the covering window.
    harness.click(390, 250);

    capture_in(GetParam().mode);
    ASSERT_TRUE(app.fCapturing) << "the picker waits for the pointer";
    harness.click(200, 150);
    expect_finished_with_picture();
    EXPECT_EQ(app.hwndTarget, target);
    EXPECT_EQ(captured(), expected) << first_difference(captured(), expected);
    EXPECT_STREQ(app.szCaptureTitle, "Target window");
    if (GetParam().client) {
        // Independent of the screen: the client's own painting, row by row.
        Picture got = captured();
        for (int y = 0; y < got.height; ++y) EXPECT_EQ(got.at(got.width / 2, y), other_pixel(0, y)) << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CaptureArea,
                         ::testing::Values(AreaCase{IDM_WINDOW, false}, AreaCase{IDM_CLIENT, true}),
                         [](const auto& info) { return info.param.client ? "ClientArea" : "Window"; });

TEST_F(CaptureControl, ReleaseOverTheDesktopCapturesTheScreenAndKeepsTheSplashFlag) {
    other_window({300, 200, 420, 260});
    const Picture expected = screen_without_main();
    for (UINT mode : {IDM_WINDOW, IDM_CLIENT}) {
        SCOPED_TRACE(mode);
        capture_in(mode);
        harness.click(20, 460);
        expect_finished_with_picture();
        EXPECT_EQ(captured(), expected) << first_difference(captured(), expected);
        EXPECT_STREQ(app.szCaptureTitle, "Entire screen");
        EXPECT_EQ(app.fShowSplash, 1) << "this path leaves the splash flag alone";
    }
    // After any other capture has cleared it, it stays cleared.
    capture_in(IDM_DESKTOP);
    EXPECT_EQ(app.fShowSplash, 0);
    capture_in(IDM_WINDOW);
    harness.click(20, 460);
    EXPECT_EQ(app.fShowSplash, 0);
}

TEST_F(CaptureControl, TitlesAreCutTo99Characters) {
    struct TitleCase {
        std::string title, description;
    };
    const std::string long_title(150, 'T');
    const TitleCase cases[] = {{long_title, long_title.substr(0, 99)},
                               {std::string(100, 'a'), std::string(99, 'a')},
                               {std::string(99, 'b'), std::string(99, 'b')},
                               {"", ""},
                               {"Calculator", "Calculator"}};
    command(IDM_ACTIVEWINDOW);
    int n = 0;
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.title.size());
        const int16_t x = static_cast<int16_t>(20 + 60 * n++);
        other_window({x, 300, static_cast<int16_t>(x + 50), 340}, c.title);
        harness.click(x + 10, 310);  // it becomes the active window
        command(IDM_CAPTURE);
        ASSERT_TRUE(app.hbmCapture);
        EXPECT_EQ(std::string(app.szCaptureTitle), c.description);
    }
}

TEST_F(CaptureControl, ActiveWindowWithNoWindowActiveSaysItCannotCapture) {
    harness.call([] { lstrcpy(app.szCaptureTitle, "Previous"); });
    capture_in(IDM_DESKTOP);
    ASSERT_TRUE(app.hbmCapture);
    capture_in(IDM_ACTIVEWINDOW);  // hiding the only window leaves nothing active
    expect_message("Cannot capture that window!");
    EXPECT_TRUE(main_visible());
    EXPECT_EQ(app.fCapturing, 0);
    EXPECT_EQ(app.fHaveImage, 1);
    EXPECT_FALSE(app.hbmCapture) << "the previous picture went when the capture started";
    EXPECT_FALSE(app.hpalCapture);
    EXPECT_STREQ(app.szCaptureTitle, "Entire screen") << "the description is left as it was";
    // The picture commands are enabled for an attempt without a picture.
    send(WM_INITMENU, 0, 0);
    for (UINT id : {IDM_SAVE, IDM_COPY, IDM_PRINT, IDM_BITMAPINFO})
        EXPECT_EQ(item_state(id) & MF_GRAYED, 0u) << id;
}

// The delay: nothing happens before the set number of seconds, then a beep and the grab. Above
// 65 seconds the platform's 16-bit timer period cannot hold the delay; the program still waits
// the seconds the user asked for.
class CaptureDelay : public CaptureControl, public ::testing::WithParamInterface<int> {};

TEST_P(CaptureDelay, WaitsExactlyTheSetSeconds) {
    const int seconds = GetParam();
    harness.call([seconds] { app.wTimerSeconds = static_cast<WORD>(seconds); });
    command(IDM_ENABLETIMER);
    capture_in(IDM_DESKTOP);
    const Picture expected = screen();
    let_time_pass(static_cast<uint64_t>(seconds) * 1000 - 1);
    EXPECT_EQ(harness.desktop().beep_count(), 0);
    EXPECT_EQ(app.fCapturing, 1);
    EXPECT_FALSE(app.hbmCapture);
    EXPECT_FALSE(main_visible());
    harness.advance_clock(1);
    EXPECT_EQ(harness.desktop().beep_count(), 1);
    expect_finished_with_picture();
    EXPECT_EQ(captured(), expected);
    // Nothing more comes of the timer.
    let_time_pass(static_cast<uint64_t>(seconds) * 1000 + 1000);
    EXPECT_EQ(harness.desktop().beep_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Seconds, CaptureDelay, ::testing::Values(1, 2, 65, 66, 130));

TEST_F(CaptureControl, DelayedWindowCaptureBeepsBeforeRaisingAndGrabbingThePickedWindow) {
    HWND a = other_window({100, 100, 260, 200}, "A");
    HWND b = other_window({200, 150, 330, 260}, "B");
    harness.call([&] {
        SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        UpdateWindow(a);
    });
    const Picture expected = crop(screen_without_main(), window_rect(a));
    command(IDM_ENABLETIMER);
    capture_in(IDM_WINDOW);
    harness.click(120, 120);  // picks A at once
    EXPECT_EQ(app.hwndTarget, a);
    EXPECT_EQ(app.fCapturing, 1);
    harness.click(320, 250);  // B comes over A while the delay runs
    other_log().watch_beeps = true;
    let_time_pass(2000);
    EXPECT_EQ(harness.desktop().beep_count(), 1);
    EXPECT_EQ(other_log().beeps_at_first_message, 1) << "the beep comes before A is raised and grabbed";
    expect_finished_with_picture();
    EXPECT_EQ(captured(), expected) << first_difference(captured(), expected);
    (void)b;
}

TEST_F(CaptureControl, ActiveWindowIsTheOneActiveAtTheTick) {
    HWND a = other_window({100, 100, 200, 160}, "A");
    HWND b = other_window({300, 100, 380, 200}, "B");
    command(IDM_ENABLETIMER);
    harness.click(150, 130);  // A is active when the capture starts
    capture_in(IDM_ACTIVEWINDOW);
    harness.click(340, 150);  // B is active at the tick
    let_time_pass(2000);
    expect_finished_with_picture();
    EXPECT_EQ(app.hwndTarget, b);
    EXPECT_STREQ(app.szCaptureTitle, "B");
    EXPECT_EQ(captured().width, 80);
    EXPECT_EQ(captured().height, 100);
    (void)a;
}

TEST_F(CaptureControl, PickedWindowHiddenBeforeTheTickIsReported) {
    HWND target = other_window({100, 100, 200, 160}, "Target");
    capture_in(IDM_DESKTOP);
    ASSERT_TRUE(app.hbmCapture);
    command(IDM_ENABLETIMER);
    capture_in(IDM_WINDOW);
    harness.click(150, 130);
    harness.call([&] { ShowWindow(target, SW_HIDE); });
    let_time_pass(2000);
    EXPECT_EQ(harness.desktop().beep_count(), 1);
    expect_message("Window is not visible.  Can't capture.");
    EXPECT_TRUE(main_visible());
    EXPECT_FALSE(app.hbmCapture);
    EXPECT_EQ(app.fHaveImage, 1);
    EXPECT_EQ(app.fShowSplash, 0);
}

// Another program closes the picked window between the pick and the grab: the user hears that
// the window closed, not that memory ran short.
TEST_F(CaptureControl, APickedWindowThatClosesBeforeTheGrabIsReportedAsClosed) {
    struct Case {
        const char* what;
        bool delay;  // closed while the delay runs, else as it is raised for the grab
    };
    for (const Case& c : {Case{"closes as it comes to the front", false}, Case{"closed during the delay", true}}) {
        SCOPED_TRACE(c.what);
        HWND target = other_window({100, 100, 200, 160}, "Short-lived");
        if (c.delay != (app.fTimerEnabled != 0)) command(IDM_ENABLETIMER);
        if (!c.delay) other_log().closes_when_activated = target;
        activate_main();
        capture_in(IDM_WINDOW);
        harness.click(150, 130);
        if (c.delay) {
            EXPECT_EQ(app.hwndTarget, target);
            harness.call([&] { DestroyWindow(target); });
            let_time_pass(2000);
        }
        expect_message("The window has closed.  Can't capture.");
        BOOL alive = TRUE;
        harness.call([&] { alive = IsWindow(target); });
        EXPECT_FALSE(alive);
        EXPECT_TRUE(main_visible());
        EXPECT_EQ(app.fCapturing, 0);
        EXPECT_FALSE(app.hbmCapture);
    }
}

// On the platform, hiding the active window activates the next top-level window: Active Window
// mode without the delay takes the window that was under the main window.
TEST_F(CaptureControl, ActiveWindowWithoutTheDelayTakesTheNextWindow) {
    HWND a = other_window({100, 100, 200, 160}, "A");
    other_window({300, 100, 380, 200}, "B");  // made last, so it was in front until A was clicked
    harness.click(150, 130);  // A comes to the front
    activate_main();
    capture_in(IDM_ACTIVEWINDOW);
    expect_finished_with_picture();
    EXPECT_EQ(app.hwndTarget, a);
    EXPECT_STREQ(app.szCaptureTitle, "A");
    const Picture got = captured();
    ASSERT_EQ(got.width, 100);
    ASSERT_EQ(got.height, 60);
    for (int y = 0; y < got.height; ++y) EXPECT_EQ(got.at(got.width / 2, y), other_pixel(0, y)) << y;
}

TEST_F(CaptureControl, WithoutATimerTheCaptureEndsWithAMessageAndTheWindowComesBack) {
    std::vector<UINT> taken;
    harness.call([&] {
        // Every timer of the system in use by others.
        for (int i = 0; i < 64; ++i)
            if (UINT id = SetTimer(HWND(), 0, 60000, nullptr)) taken.push_back(id);
    });
    ASSERT_FALSE(taken.empty());
    command(IDM_ENABLETIMER);
    capture_in(IDM_DESKTOP);
    auto box = harness.message_box();
    ASSERT_TRUE(box) << "the program says why the capture ends";
    EXPECT_EQ(box->caption, "Pictavo");
    harness.answer_message_box(IDOK);
    EXPECT_TRUE(main_visible());
    EXPECT_EQ(app.fCapturing, 0);
    EXPECT_EQ(app.fHaveImage, 1);
    EXPECT_EQ(harness.desktop().beep_count(), 0);
    // With timers free again the next capture works.
    harness.call([&] {
        for (UINT id : taken) KillTimer(HWND(), id);
    });
    command(IDM_CAPTURE);
    let_time_pass(2000);
    expect_finished_with_picture();
}

// A desktop that gives no picture of its screen (a Wayland session whose portal refuses): no
// capture mode stores a black picture; the message says so and gives the desktop's reason, and
// the next capture, once the screen can be read again, works.
struct UnreadableCase {
    const char* name;
    UINT mode;
};
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableScreen : public CaptureControl, public ::testing::WithParamInterface<UnreadableCase> {
protected:
    void capture_with_the_pointer() {
        capture_in(GetParam().mode);
        if (GetParam().mode == IDM_RECTANGLE) {
            right_down(160, 110);
            right_move(260, 190);
            right_up(260, 190);
        } else if (GetParam().mode == IDM_WINDOW) {
            harness.click(200, 150);
        }
    }
};

TEST_P(UnreadableScreen, NoPictureAndAMessageWithTheReason) {
    other_window({150, 100, 350, 220}, "Target window", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
    harness.desktop().fail_screen_reads("The desktop portal refused the screenshot.");
    capture_with_the_pointer();
    expect_message("Cannot read the screen.  No picture was made.\n\n"
                   "The desktop portal refused the screenshot.");
    EXPECT_FALSE(app.hbmCapture) << "no picture of a screen that was not read";
    EXPECT_EQ(app.fCapturing, 0);
    EXPECT_TRUE(main_visible());

    harness.desktop().fail_screen_reads("");
    capture_with_the_pointer();
    EXPECT_FALSE(harness.message_box());
    expect_finished_with_picture();
}

INSTANTIATE_TEST_SUITE_P(Modes, UnreadableScreen,
                         ::testing::Values(UnreadableCase{"Desktop", IDM_DESKTOP},
                                           UnreadableCase{"Rectangle", IDM_RECTANGLE},
                                           UnreadableCase{"Window", IDM_WINDOW}),
                         [](const auto& info) { return std::string(info.param.name); });

// A capture command while a capture waits is refused and changes nothing.
struct WaitingCase {
    const char* name;
    UINT mode;
    bool delay;
};
// Test names in reports, rather than the struct's bytes (whose padding is never set).
void PrintTo(const WaitingCase& c, std::ostream* out) { *out << c.name; }

class AlreadyCapturing : public CaptureControl, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(AlreadyCapturing, RefusedWithAMessage) {
    const WaitingCase& c = GetParam();
    if (c.delay) command(IDM_ENABLETIMER);
    capture_in(c.mode);
    ASSERT_EQ(app.fCapturing, 1);
    const AppState before = app;
    command(IDM_CAPTURE);
    expect_message("Already capturing.  Try again later.");
    EXPECT_EQ(std::memcmp(&before, &app, sizeof app), 0);
    EXPECT_FALSE(main_visible());
    // The running capture goes on to its end.
    if (c.mode == IDM_RECTANGLE) {
        right_down(10, 10);
        right_move(50, 40);
        right_up(50, 40);
    }
    if (c.delay) let_time_pass(2000);
    expect_finished_with_picture();
}

INSTANTIATE_TEST_SUITE_P(Waits, AlreadyCapturing,
                         ::testing::Values(WaitingCase{"ForASelection", IDM_RECTANGLE, false},
                                           WaitingCase{"ForTheDelay", IDM_DESKTOP, true},
                                           WaitingCase{"ForASelectionsDelay", IDM_RECTANGLE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pictavo_test
