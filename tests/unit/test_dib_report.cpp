// ReportDibError: one message box per error, in words, captioned "Pictavo", with the stop icon
// and no owner; nothing at all for success.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "error_codes.h"
#include "imaging.h"
#include "scoped_system.h"
#include "user/dialogs/message_box.h"

namespace {

struct Shown {
    std::string text, caption;
    UINT type = 0;
    HWND owner;
};

// Calls ReportDibError and closes every box it shows, noting what each said.
std::vector<Shown> report(win16::testing::ScopedSystem& sys, WORD code) {
    std::vector<Shown> shown;
    sys.desktop().set_idle_handler([&] {
        HWND box = GetActiveWindow();
        if (auto* state = win16::user::message_box_state(box)) {
            shown.push_back(Shown{state->text, state->caption, state->type, GetWindow(box, GW_OWNER)});
            PostMessage(box, WM_CLOSE, 0, 0);
        } else {
            PostQuitMessage(1);  // nothing to answer: end the wait instead of hanging
        }
    });
    ReportDibError(code);
    sys.desktop().set_idle_handler(nullptr);
    MSG leftover;
    while (PeekMessage(&leftover, HWND(), 0, 0, PM_REMOVE)) {
    }
    return shown;
}

}  // namespace

TEST(ReportDibError, TellsTheUserInWordsOncePerError) {
    win16::testing::ScopedSystem sys(640, 480);
    const WORD codes[] = {kapt::kDibCannotCreate, kapt::kDibWriteFailed, kapt::kDibBadDib,     kapt::kDibNoMemory,
                          kapt::kDibDiskFull,     kapt::kDibCannotReplace, kapt::kDibBadPath, kapt::kDibNoPrinter,
                          kapt::kDibPrinterRefused, kapt::kDibPrintCancelled, kapt::kDibPrintUnavailable, 999};
    std::set<std::string> texts;
    for (WORD code : codes) {
        auto shown = report(sys, code);
        ASSERT_EQ(shown.size(), 1u) << "code " << code;
        EXPECT_EQ(shown[0].text, kapt::dib_error_text(code)) << "code " << code;
        EXPECT_GT(shown[0].text.size(), 15u) << "code " << code;
        EXPECT_EQ(shown[0].caption, "Pictavo");
        EXPECT_EQ(shown[0].type, MB_OK | MB_ICONSTOP);
        EXPECT_FALSE(shown[0].owner);
        texts.insert(shown[0].text);
    }
    EXPECT_EQ(texts.size(), std::size(codes)) << "every error says something of its own";
    EXPECT_TRUE(report(sys, kapt::kDibOk).empty());
}
