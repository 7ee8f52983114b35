// A running Pictavo on the virtual desktop, for the program tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dialogs.h"
#include "pictavo.h"
#include "state.h"
#include "testing/program_harness.h"

namespace pictavo_test {

using win16::testing::ProgramHarness;
using win16::testing::ProgramOptions;

// Where the tests leave their screenshots: the build's test-out folder, or PICTAVO_TEST_OUT when
// the tests run as a user who may not write into the build.
inline std::string out_dir() {
    const char* chosen = std::getenv("PICTAVO_TEST_OUT");
    return chosen && *chosen ? chosen : PICTAVO_OUT_DIR;
}

inline ProgramOptions pictavo_options() {
    ProgramOptions o;
    o.before_start = [] { ResetAppState(); };
    return o;
}

class PictavoTest : public ::testing::Test {
protected:
    void SetUp() override { harness.start(); }

    HWND main() const { return app.hwndMain; }

    // The state of a menu item of the main window, read on the program's thread.
    UINT item_state(UINT id) {
        UINT state = 0;
        harness.call([&] { state = GetMenuState(GetMenu(app.hwndMain), id, MF_BYCOMMAND); });
        return state;
    }

    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT r = 0;
        harness.call([&] { r = SendMessage(app.hwndMain, message, wParam, lParam); });
        return r;
    }

    std::string out_path(const std::string& name) const { return out_dir() + "/" + name; }

    ProgramHarness harness{pictavo_options()};
};

}  // namespace pictavo_test
