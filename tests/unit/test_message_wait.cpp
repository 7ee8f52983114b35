// WaitMessage on the virtual desktop: it sleeps only when nothing came in since the program last
// looked in the queue and found nothing it wanted. Input reaches the queue when the driver is
// pumped, which every look does; the desktop's idle handler tells when WaitMessage slept.
#include <gtest/gtest.h>

#include "scoped_system.h"
#include "internal/user_internal.h"

namespace {

using win16::driver::Event;
using win16::driver::MouseButton;
using K = win16::driver::Event::Kind;

class MessageWait : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "MessageWaitTest";
        ASSERT_TRUE(RegisterClass(&wc));
        window = CreateWindow("MessageWaitTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
        ASSERT_TRUE(window);
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        // Sleeping is noted, and ended by a move of the pointer.
        system.desktop().set_idle_handler([this] {
            ++sleeps;
            Event move = input(K::PointerMove);
            move.pos = {30 + sleeps % 40, 30};
            system.desktop().inject(move);
        });
    }

    static Event input(K kind) {
        Event e;
        e.kind = kind;
        e.button = MouseButton::Left;
        e.pos = {20, 20};
        return e;
    }

    win16::testing::ScopedSystem system{200, 120};
    HWND window;
    int sleeps = 0;
};

TEST_F(MessageWait, AClickHandedOverDuringALookForOtherMessagesStillWakesIt) {
    // The window picker's loop: no mouse message; is the end asked? (this look brings the click
    // in); WaitMessage.
    MSG msg;
    ASSERT_FALSE(PeekMessage(&msg, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    system.desktop().inject(input(K::ButtonDown));
    system.desktop().inject(input(K::ButtonUp));
    EXPECT_FALSE(PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE));
    WaitMessage();
    EXPECT_EQ(sleeps, 0) << "WaitMessage slept with the click in the queue";
    ASSERT_TRUE(PeekMessage(&msg, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_LBUTTONDOWN));
    ASSERT_TRUE(PeekMessage(&msg, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_LBUTTONUP));
}

TEST_F(MessageWait, MessagesALookPassedOverDoNotWakeItAgain) {
    // A click already queued, passed over by a look for the quit: WaitMessage sleeps, once.
    MSG msg;
    system.desktop().inject(input(K::ButtonDown));
    EXPECT_FALSE(PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE));  // brings it in
    WaitMessage();
    EXPECT_EQ(sleeps, 0);
    EXPECT_FALSE(PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE));  // passes it over
    WaitMessage();
    EXPECT_EQ(sleeps, 1) << "WaitMessage woke for a message already passed over";
}

}  // namespace
