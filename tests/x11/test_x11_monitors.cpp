// The monitors of the screen as RandR 1.5 lists them: xrandr --setmonitor splits the one Xvfb
// screen (whose output keeps a monitor of the whole screen, which the parts replace); the primary
// comes first.
#include <gtest/gtest.h>

#include "x11_test_support.h"

namespace {

using namespace x11_test;
using win16::driver::Rect;

// The monitors made here are removed again, whatever the test's outcome: other tests share the
// server.
class X11Monitors : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* name : {"left", "right"}) run({"xrandr", "--delmonitor", name});
        run({"xprop", "-root", "-remove", "_NET_WORKAREA"});
        run({"xprop", "-root", "-remove", "_NET_CURRENT_DESKTOP"});
    }
};

TEST_F(X11Monitors, RandRMonitorsAreListedPrimaryFirst) {
    auto driver = open_driver();
    ASSERT_TRUE(driver);
    const std::vector<Rect> whole{Rect{0, 0, 1024, 768}};
    const std::vector<Rect> before = driver->monitors();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before.front(), whole.front()) << "one monitor, the screen";

    ASSERT_EQ(run({"xrandr", "--setmonitor", "left", "400/100x768/200+0+0", "none"}), 0);
    ASSERT_EQ(run({"xrandr", "--setmonitor", "*right", "624/150x700/180+400+68", "none"}), 0);
    EXPECT_EQ(driver->monitors(), (std::vector<Rect>{Rect{400, 68, 1024, 768}, Rect{0, 0, 400, 768}}))
        << "the primary (right) first";
}

TEST_F(X11Monitors, TheWorkAreaIsTheWindowManagersForTheCurrentDesktop) {
    auto driver = open_driver();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->work_area(), (Rect{0, 0, 1024, 768})) << "no window manager: the screen";
    // Two desktops, the second current: a panel at the top of the first, one at the bottom of
    // the second.
    ASSERT_EQ(run({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                   "0, 30, 1024, 738, 0, 0, 1024, 740"}), 0);
    EXPECT_EQ(driver->work_area(), (Rect{0, 30, 1024, 768})) << "the first desktop without a current one";
    ASSERT_EQ(run({"xprop", "-root", "-f", "_NET_CURRENT_DESKTOP", "32c", "-set", "_NET_CURRENT_DESKTOP", "1"}), 0);
    EXPECT_EQ(driver->work_area(), (Rect{0, 0, 1024, 740}));
    // Nonsense from the window manager: the screen.
    ASSERT_EQ(run({"xprop", "-root", "-f", "_NET_CURRENT_DESKTOP", "32c", "-set", "_NET_CURRENT_DESKTOP", "7"}), 0);
    EXPECT_EQ(driver->work_area(), (Rect{0, 0, 1024, 768}));
}

}  // namespace
