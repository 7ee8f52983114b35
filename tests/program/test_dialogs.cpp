// The Size, Timer, Bitmap Info and About dialogs, driven by the keyboard and the mouse.
#include "test_capture_support.h"

namespace pictavo_test {
namespace {

// Drives the dialogs through real menu clicks, keys and mouse clicks, then compares the control
// texts and the fields of the global app with what each way of closing should leave. The fixture's
// helpers open a dialog, read and click its controls and retype an edit; the parameterized suites
// derive from it and feed it tables of inputs and ways to close. The expected values rest on the
// starting state: a fixed size of 32 x 32, a delay of 2 seconds and the timer off. OK stores a
// number only when it is in range, and cancelling stores none.
class DialogTest : public CaptureTest {
public:
    // A dialog that fails to open is recorded as a non-fatal failure and the null handle is still
    // returned, so callers follow with ASSERT_TRUE before using it.
    HWND open(const std::vector<std::string>& menu_path, const char* caption) {
        harness.click_menu(main(), menu_path);
        HWND dlg = harness.find_top_level(caption);
        EXPECT_TRUE(dlg) << caption << " did not open";
        return dlg;
    }

    // The buffer holds 63 characters and the terminator; longer text comes back cut. It starts
    // empty, so a read that writes nothing gives an empty string.
    std::string item_text(HWND dlg, int id) {
        char text[64] = "";
        harness.call([&] { GetDlgItemText(dlg, id, text, sizeof text); });
        return text;
    }

    HWND focus() {
        HWND f;
        harness.call([&] { f = GetFocus(); });
        return f;
    }

    HWND item(HWND dlg, int id) {
        HWND h;
        harness.call([&] { h = GetDlgItem(dlg, id); });
        return h;
    }

    // Aims at the middle of the control's screen rectangle: edges at 100 and 150 give x = 125.
    void click_item(HWND dlg, int id) {
        RECT rc;
        GetWindowRect(item(dlg, id), &rc);
        harness.click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }

    // Replaces the whole text of the focused edit by typing, and checks that it took.
    void type_into(HWND dlg, int id, const std::string& text) {
        // The edit must already have the focus with its whole text selected, because Delete
        // removes the selection; with only a caret it would remove one character and the check
        // below would fail. A failed ASSERT leaves this helper only, and the calling test goes on.
        ASSERT_EQ(focus(), item(dlg, id));
        harness.key(VK_DELETE);
        harness.type_text(text);
        ASSERT_EQ(item_text(dlg, id), text);
    }
};

TEST_F(DialogTest, SizeOpensWithTheCurrentValuesAndTheWidthSelectedAtTheOwnersClientOrigin) {
    HWND dlg = open({"&Options", "&Fixed Rectangle..."}, "Size");
    ASSERT_TRUE(dlg);
    EXPECT_EQ(item_text(dlg, IDC_SIZEX), "32");
    EXPECT_EQ(item_text(dlg, IDC_SIZEY), "32");
    EXPECT_EQ(focus(), item(dlg, IDC_SIZEX));
    LRESULT sel = 0;
    harness.call([&] { sel = SendDlgItemMessage(dlg, IDC_SIZEX, EM_GETSEL, 0, 0L); });
    // EM_GETSEL packs the start of the selection in the low word and the end in the high word, so
    // "32" fully selected reads 0 and 2.
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), 2) << "the whole width is selected";
    // The template puts the dialog at 0,0 of the owner's client area.
    RECT rc;
    GetWindowRect(dlg, &rc);
    POINT origin{0, 0};
    harness.call([&] { ClientToScreen(main(), &origin); });
    EXPECT_EQ(rc.left, origin.x);
    EXPECT_EQ(rc.top, origin.y);
    // Typing replaces the selected width.
    harness.type_text("48");
    // No Delete was sent first, so an unselected "32" would still show among the digits here.
    EXPECT_EQ(item_text(dlg, IDC_SIZEX), "48");
    harness.key(VK_RETURN);
    EXPECT_FALSE(harness.find_top_level("Size"));
    EXPECT_EQ(app.wFixedWidth, 48);
    EXPECT_EQ(app.wFixedHeight, 32);
}

struct SizeCase {
    const char* width;
    const char* height;
    // An expected 32 means the typed entry was refused and the old value kept.
    WORD stored_width, stored_height;  // from 32 x 32
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of its
// type. Failures then show the case as "0" x "50" instead of raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << '"' << c.width << "\" x \"" << c.height << '"'; }

class SizeEntry : public DialogTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeEntry, EachFieldIsStoredOnlyWhenItIsFrom1To32767) {
    const SizeCase& c = GetParam();
    HWND dlg = open({"&Options", "&Fixed Rectangle..."}, "Size");
    ASSERT_TRUE(dlg);
    type_into(dlg, IDC_SIZEX, c.width);
    // Tab has to select the whole height as well, since type_into relies on that selection.
    harness.key(VK_TAB);
    type_into(dlg, IDC_SIZEY, c.height);
    harness.key(VK_RETURN);
    EXPECT_FALSE(harness.find_top_level("Size")) << "OK closes the dialog whatever was typed";
    EXPECT_EQ(app.wFixedWidth, c.stored_width);
    EXPECT_EQ(app.wFixedHeight, c.stored_height);
    // The mode changes even when both numbers are refused.
    EXPECT_EQ(app.wCaptureMode, IDM_FIXEDRECT);
}

// The fields are judged separately: "0" with "50" gives 32 x 50. 32767 is the last value accepted
// and 32768 the first refused, though it would fit a WORD; 65536 would wrap to 0 in 16 bits.
INSTANTIATE_TEST_SUITE_P(Entries, SizeEntry,
                         ::testing::Values(SizeCase{"0", "50", 32, 50}, SizeCase{"40000", "7", 32, 7},
                                           SizeCase{"32767", "32767", 32767, 32767},
                                           SizeCase{"66", "abc", 66, 32}, SizeCase{"-5", "65536", 32, 32},
                                           SizeCase{"32768", "1", 32, 1}, SizeCase{"", "x12", 32, 32}));

struct TimerCase {
    const char* text;
    WORD stored;  // from 2
};
void PrintTo(const TimerCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class TimerEntry : public DialogTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerEntry, StoredOnlyWhenFrom1To32767) {
    HWND dlg = open({"&Options", "&Set Timer..."}, "Timer");
    ASSERT_TRUE(dlg);
    EXPECT_EQ(item_text(dlg, IDC_TIMERSECS), "2");
    type_into(dlg, IDC_TIMERSECS, GetParam().text);
    harness.key(VK_RETURN);
    EXPECT_FALSE(harness.find_top_level("Timer"));
    EXPECT_EQ(app.wTimerSeconds, GetParam().stored);
    EXPECT_EQ(app.fTimerEnabled, 0) << "the dialog only sets the delay";
}

// Both ends of the range, 1 and 32767, are stored; refused entries leave the delay at 2.
INSTANTIATE_TEST_SUITE_P(Entries, TimerEntry,
                         ::testing::Values(TimerCase{"0", 2}, TimerCase{"40000", 2}, TimerCase{"32767", 32767},
                                           TimerCase{"66", 66}, TimerCase{"abc", 2}, TimerCase{"65536", 2},
                                           TimerCase{"-1", 2}, TimerCase{"1", 1}, TimerCase{"", 2}));

// Cancel, Esc and the system menu's Close end the dialogs alike: nothing is stored.
struct CloseWay {
    const char* name;
    // A plain function pointer, so the lambdas in kCloseWays cannot capture and get all they need
    // as arguments.
    void (*close)(DialogTest&, ProgramHarness&, HWND);
};
void PrintTo(const CloseWay& c, std::ostream* out) { *out << c.name; }

struct CancelDialog {
    const char* menu_item;
    const char* caption;
    int edit;
    UINT mode_after;  // Fixed Rectangle becomes the mode however its dialog ends
};
void PrintTo(const CancelDialog& c, std::ostream* out) { *out << c.caption; }

class DialogCancel : public DialogTest,
                     public ::testing::WithParamInterface<std::tuple<CancelDialog, CloseWay>> {};

TEST_P(DialogCancel, StoresNothing) {
    auto [dialog, way] = GetParam();
    HWND dlg = open({"&Options", dialog.menu_item}, dialog.caption);
    ASSERT_TRUE(dlg);
    // 77 differs from the starting 32 and 2, so a value stored by mistake would show below.
    type_into(dlg, dialog.edit, "77");
    way.close(*this, harness, dlg);
    EXPECT_FALSE(harness.find_top_level(dialog.caption));
    EXPECT_EQ(app.wFixedWidth, 32);
    EXPECT_EQ(app.wFixedHeight, 32);
    EXPECT_EQ(app.wTimerSeconds, 2);
    EXPECT_EQ(app.wCaptureMode, dialog.mode_after);
    EXPECT_TRUE(IsWindowEnabled(main()));
}

const CloseWay kCloseWays[] = {
    {"CancelButton", [](DialogTest& t, ProgramHarness&, HWND dlg) { t.click_item(dlg, IDCANCEL); }},
    {"Escape", [](DialogTest&, ProgramHarness& h, HWND) { h.key(VK_ESCAPE); }},
    {"SystemMenuClose",
     [](DialogTest&, ProgramHarness& h, HWND dlg) {
         RECT rc;
         GetWindowRect(dlg, &rc);
         // Presses near the caption's left end to open the system menu. This must come before the
         // lookup below, which searches the open menu.
         h.click(rc.left + 10, rc.top + 12);
         auto p = h.open_menu_item_point("&Close\tAlt+F4");
         ASSERT_TRUE(p) << "the dialog's system menu has Close";
         h.click(p->x, p->y);
     }},
};

// Two dialogs times three ways make six tests. The generator names them like "SizeEscape";
// GoogleTest wants unique names without spaces, so a caption such as "Bitmap Info" could not be
// used as it stands.
INSTANTIATE_TEST_SUITE_P(
    Ways, DialogCancel,
    ::testing::Combine(::testing::Values(CancelDialog{"&Fixed Rectangle...", "Size", IDC_SIZEX, IDM_FIXEDRECT},
                                         CancelDialog{"&Set Timer...", "Timer", IDC_TIMERSECS, IDM_WINDOW}),
                       ::testing::ValuesIn(kCloseWays)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).caption) + std::get<1>(info.param).name;
    });

TEST_F(DialogTest, BitmapInfoShowsThePicturesOwnSizeAtEveryZoom) {
    command(IDM_DESKTOP);
    command(IDM_CAPTURE);
    ASSERT_TRUE(app.hbmCapture);
    // A dialog that reported the zoomed size would show 320 x 240 at 50% and 2560 x 1920 at 400%.
    for (UINT zoom : {IDM_ZOOM50, IDM_ZOOM400}) {
        command(static_cast<WORD>(zoom));
        HWND dlg = open({"&View", "Bitmap &Info..."}, "Bitmap Info");
        ASSERT_TRUE(dlg);
        EXPECT_EQ(item_text(dlg, IDC_INFOWIDTH), "640");
        EXPECT_EQ(item_text(dlg, IDC_INFOHEIGHT), "480");
        click_item(dlg, IDOK);
        EXPECT_FALSE(harness.find_top_level("Bitmap Info"));
    }
}

TEST_F(DialogTest, BitmapInfoWithoutAPictureShowsZeros) {
    // Bitmap Info is grayed while there is no image, so the flag is set by hand to let the menu
    // click reach the dialog.
    harness.call([] { app.fHaveImage = 1; });  // an attempt that stored no bitmap
    HWND dlg = open({"&View", "Bitmap &Info..."}, "Bitmap Info");
    ASSERT_TRUE(dlg);
    EXPECT_EQ(item_text(dlg, IDC_INFOWIDTH), "0");
    EXPECT_EQ(item_text(dlg, IDC_INFOHEIGHT), "0");
    harness.key(VK_RETURN);
    EXPECT_FALSE(harness.find_top_level("Bitmap Info"));
}

TEST_F(DialogTest, AboutGivesOkTheFocusAndEnterCloses) {
    HWND dlg = open({"&Help", "&About Pictavo..."}, "About Pictavo");
    ASSERT_TRUE(dlg);
    EXPECT_EQ(focus(), item(dlg, IDOK));
    harness.key(VK_RETURN);
    EXPECT_FALSE(harness.find_top_level("About Pictavo"));
}

}  // namespace
}  // namespace pictavo_test
