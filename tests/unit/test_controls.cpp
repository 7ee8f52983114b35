// The standard controls BUTTON, STATIC and EDIT on the virtual desktop: children of a plain
// top-level window of the test's own class, driven by messages and by input injected into the
// desktop and pumped through the message loop; what they draw is read back from the screen.
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internal/gdi_internal.h"
#include "scoped_system.h"
#include "internal/user_internal.h"
#include "user/user_state.h"

namespace {

using win16::driver::Event;
using K = win16::driver::Event::Kind;

// The parent window spans 20..360 by 20..260, so it fits this screen. The width is also the row
// stride that pixel() uses to index the framebuffer.
constexpr int kScreenW = 400, kScreenH = 300;
// These are framebuffer values with red in the high byte and blue in the low one, as navy shows. A
// COLORREF has the two the other way round, so the constants can't be passed to GDI calls as they
// stand.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kNavy = 0x000080, kGray = 0x808080,
                   kFace = 0xC0C0C0;

// One WM_COMMAND as the parent gets it, unpacked from the 16-bit layout: the id is wParam, the
// control's handle is the low word of lParam and the notification code is the high word.
struct Command {
    WORD id;
    WORD code;
    HWND from;
};

// Each test gets a new fixture, hence a desktop, a parent and a command list of its own. Input
// goes in through the desktop and pump(), notifications come back through the spy into commands,
// and drawing is read from the framebuffer.
class Controls : public ::testing::Test {
protected:
    // The parent must exist before the spy goes in, since the spy compares handles with it. A
    // failed ASSERT here leaves SetUp, and gtest then skips the test body.
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ControlsTestParent";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        ASSERT_TRUE(RegisterClass(&wc));
        parent = CreateWindow("ControlsTestParent", "", WS_POPUP | WS_VISIBLE, 20, 20, 340, 240, HWND(),
                              HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(parent);
        // The parent's window procedure is plain DefWindowProc, so nothing reacts to a
        // notification. The spy only records it, which lets tests see what a control does without
        // help from its parent.
        win16::user::state().spy = [this](HWND h, UINT m, WPARAM w, LPARAM l) {
            if (h == parent && m == WM_COMMAND) commands.push_back({w, HIWORD(l), HWND(LOWORD(l))});
        };
        // Handles the parent's first paint now, so that tests start from a painted white
        // background.
        pump();
    }
    // The spy holds this fixture's address in global state. Members go in reverse order, commands
    // before system, so a spy left in place could write to a dead vector if a message arrived
    // while system was being torn down.
    ~Controls() override { win16::user::state().spy = nullptr; }

    // Makes a visible child at parent client coordinates and pumps, so it has been painted when
    // the handle comes back. For a child the menu argument carries the control id. A failed
    // creation is reported but doesn't stop the test.
    HWND make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, WORD id) {
        HWND ctl = CreateWindow(cls, text, style | WS_CHILD | WS_VISIBLE, x, y, w, h, parent, HMENU(id),
                                HINSTANCE(1), nullptr);
        EXPECT_TRUE(ctl) << cls;
        pump();
        return ctl;
    }

    // Runs until the queue is empty. TranslateMessage makes the character messages that EDIT needs
    // from key presses, and PeekMessage hands out WM_PAINT once nothing else waits, so pending
    // painting is done on return too.
    void pump() {
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    // Turns a point in the control's client area into screen coordinates. The point may lie
    // outside the control: for a borderless child at (10,10), x = 100 and y = 5 give (130,35),
    // with the parent's own origin at (20,20).
    win16::driver::Point on_screen(HWND ctl, int x, int y) {
        POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        ClientToScreen(ctl, &p);
        return {p.x, p.y};
    }

    // The control serves only to convert the point. Nothing ties the event to that window, so a
    // captured mouse or another window at that spot decides who receives it.
    void mouse(K kind, HWND ctl, int x, int y) {
        Event e;
        e.kind = kind;
        e.pos = on_screen(ctl, x, y);
        system.desktop().inject(e);
        pump();
    }
    // Holds a key down (Shift for a mouse action: the pointer's flags follow the keyboard).
    void hold(int vk, unsigned modifier, bool down) {
        Event e;
        e.kind = down ? K::KeyDown : K::KeyUp;
        e.vk = vk;
        // The release carries no modifier, which ends the Shift state for later mouse events. Each
        // hold with down true therefore needs its partner with false.
        e.modifiers = down ? modifier : 0;
        system.desktop().inject(e);
        pump();
    }
    // The press is pumped through before the release is injected, so the control has already taken
    // the capture and focus it wants when the button comes up.
    void click(HWND ctl, int x = 3, int y = 3) {
        mouse(K::ButtonDown, ctl, x, y);
        mouse(K::ButtonUp, ctl, x, y);
    }

    // Injects the press and the release together and pumps once, so a test can't look at the state
    // between them. The modifiers travel in the event itself; no separate Shift press is needed.
    void key(int vk, char32_t ch = 0, unsigned modifiers = 0) {
        Event e;
        e.kind = K::KeyDown;
        e.vk = vk;
        e.ch = ch;
        e.modifiers = modifiers;
        system.desktop().inject(e);
        e.kind = K::KeyUp;
        system.desktop().inject(e);
        pump();
    }
    // For letters and digits the virtual key is the uppercase ASCII code, while ch keeps the case:
    // 'a' goes in as key 0x41 with character 0x61. Other characters except the space have key 0.
    // The unsigned casts keep bytes above 0x7F from turning negative.
    void type(const std::string& text) {
        for (char c : text) {
            int vk = std::isalnum(static_cast<unsigned char>(c)) ? std::toupper(static_cast<unsigned char>(c)) : 0;
            key(c == ' ' ? VK_SPACE : vk, static_cast<unsigned char>(c));
        }
    }

    // The buffer has one place more than the text for the terminating zero, and the returned count
    // then cuts it off: "Hello" needs 6 bytes and ends as 5. An empty text still gives a valid
    // one-byte buffer.
    static std::string text_of(HWND ctl) {
        std::string s(static_cast<size_t>(GetWindowTextLength(ctl)) + 1, '\0');
        s.resize(static_cast<size_t>(GetWindowText(ctl, s.data(), static_cast<int>(s.size()))));
        return s;
    }
    // The reply packs the start in the low word and the end in the high word. The caret alone
    // shows as two equal numbers.
    static std::pair<int, int> selection(HWND edit) {
        LRESULT r = SendMessage(edit, EM_GETSEL, 0, 0);
        return {LOWORD(r), HIWORD(r)};
    }
    // The third state of a three-state box counts as not checked here; tests that need it read
    // BM_GETCHECK themselves.
    static bool checked(HWND button) { return SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // The flush comes before each read, so a test may look at a control straight after a
    // SendMessage, without pumping. Rows follow one another: screen point (35,35) is element 35 *
    // 400 + 35 = 14035. The index isn't checked, so the point must lie on the screen.
    uint32_t pixel(HWND ctl, int x, int y) {
        win16::user::flush_surfaces();
        auto p = on_screen(ctl, x, y);
        return system.desktop().framebuffer()[static_cast<size_t>(p.y * kScreenW + p.x)];
    }
    // The control's pixels as the screen shows them, row by row.
    std::vector<uint32_t> pixels(HWND ctl) {
        // Only the client area is read, relative to the control, so two controls of equal size can
        // be compared wherever they stand.
        RECT rc;
        GetClientRect(ctl, &rc);
        std::vector<uint32_t> out;
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x) out.push_back(pixel(ctl, x, y));
        return out;
    }
    // Counts in rows from top up to but not including bottom. The default of 1000 is cut to the
    // client height, so it means down to the last row.
    int count_colour(HWND ctl, uint32_t colour, int top = 0, int bottom = 1000) {
        RECT rc;
        GetClientRect(ctl, &rc);
        int n = 0;
        for (int y = top; y < std::min<int>(bottom, rc.bottom); ++y)
            for (int x = 0; x < rc.right; ++x) n += pixel(ctl, x, y) == colour;
        return n;
    }

    // Returns the clicks since the test began, oldest first. The list is never cleared, so a test
    // that clicks a control repeatedly compares with an earlier count.
    std::vector<Command> clicks_from(HWND ctl) const {
        std::vector<Command> out;
        for (const Command& c : commands)
            if (c.from == ctl && c.code == BN_CLICKED) out.push_back(c);
        return out;
    }
    int count_code(HWND ctl, WORD code) const {
        int n = 0;
        for (const Command& c : commands) n += c.from == ctl && c.code == code;
        return n;
    }

    // Declared before commands and built before SetUp runs, so the desktop is there for the first
    // window call and outlives the list.
    win16::testing::ScopedSystem system{kScreenW, kScreenH};
    HWND parent;
    std::vector<Command> commands;
};

// ---------------------------------------------------------------------------------------------
// BUTTON

TEST_F(Controls, AutoRadioButtonChecksItselfAndClearsOnlyTheOthersOfItsGroup) {
    // Group 1: a, b, c (a has WS_GROUP); a check box opens group 2 with radio d; e starts group 3.
    HWND a = make("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 80, 20, 11);
    HWND b = make("BUTTON", "B", BS_AUTORADIOBUTTON, 0, 20, 80, 20, 12);
    HWND c = make("BUTTON", "C", BS_AUTORADIOBUTTON, 0, 40, 80, 20, 13);
    // WS_GROUP on the box ends the group of a, b and c, although the box itself is no radio
    // button.
    HWND box = make("BUTTON", "Box", BS_AUTOCHECKBOX | WS_GROUP, 0, 60, 80, 20, 14);
    HWND d = make("BUTTON", "D", BS_AUTORADIOBUTTON, 0, 80, 80, 20, 15);
    HWND e = make("BUTTON", "E", BS_AUTORADIOBUTTON | WS_GROUP, 0, 100, 80, 20, 16);
    // These start checked so that a clear reaching past its group would show. Setting the box
    // after d also leaves d checked.
    SendMessage(d, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(e, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);

    // The order of the expected values isn't the order of creation: e comes before box. It must
    // match the list built in the loop below.
    struct Step {
        HWND target;
        std::vector<bool> expected;  // a b c d e box
    };
    // Each step starts from the state the one before left. The last step clicks d, which shares
    // its group with the checked box; the box stays checked, since only radio buttons are cleared.
    std::vector<Step> steps = {
        {b, {false, true, false, true, true, true}},
        {c, {false, false, true, true, true, true}},
        {a, {true, false, false, true, true, true}},
        {a, {true, false, false, true, true, true}},  // clicking the checked one keeps it
        {d, {true, false, false, true, true, true}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // Button a is clicked in steps 2 and 3, so its total is 2 by then; only the growth by one
        // is the same for each step. It also shows that a click on a button already checked is
        // still reported.
        size_t before = clicks_from(steps[i].target).size();
        click(steps[i].target);
        std::vector<bool> now = {checked(a), checked(b), checked(c), checked(d), checked(e), checked(box)};
        EXPECT_EQ(now, steps[i].expected);
        auto clicks = clicks_from(steps[i].target);
        // Must be fatal, because the next line reads the last element.
        ASSERT_EQ(clicks.size(), before + 1);
        EXPECT_EQ(clicks.back().id, GetDlgCtrlID(steps[i].target));
    }
}

// Without the AUTO style the check mark is left to the parent, and this parent does nothing. So a
// keeps its mark and b gets none, though the click is reported.
TEST_F(Controls, PlainRadioButtonOnlyTellsItsParent) {
    HWND a = make("BUTTON", "A", BS_RADIOBUTTON | WS_GROUP, 0, 0, 80, 20, 21);
    HWND b = make("BUTTON", "B", BS_RADIOBUTTON, 0, 20, 80, 20, 22);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    click(b);
    EXPECT_TRUE(checked(a));
    EXPECT_FALSE(checked(b));
    EXPECT_EQ(clicks_from(b).size(), 1u);
}

TEST_F(Controls, CheckBoxesFollowTheirKindOnMouseAndSpaceClicks) {
    struct Case {
        const char* name;
        DWORD style;
        std::vector<LRESULT> states;  // BM_GETCHECK after each click
    };
    // The boxes start at 0. The automatic kind alternates, the manual kind never moves by itself,
    // and three-state goes 0, 1, 2 and back to 0, so its fourth click gives 1 again.
    const Case cases[] = {
        {"auto", BS_AUTOCHECKBOX, {1, 0, 1, 0}},
        {"manual", BS_CHECKBOX, {0, 0, 0, 0}},
        {"auto three-state", BS_AUTO3STATE, {1, 2, 0, 1}},
    };
    WORD id = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND box = make("BUTTON", "Check", c.style, 0, 0, 100, 20, ++id);
        for (size_t i = 0; i < c.states.size(); ++i) {
            // Even clicks come from the mouse and odd ones from the space bar, on the same box, so
            // both ways must advance one shared state.
            if (i % 2 == 0) {
                click(box);
            } else {
                // Keys go to the window with the focus, so the box must have it before the space
                // is injected.
                SetFocus(box);
                key(VK_SPACE, ' ');
            }
            EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), c.states[i]) << "click " << i;
        }
        // The manual box reports its clicks too, though its state stays 0.
        EXPECT_EQ(clicks_from(box).size(), c.states.size());
        DestroyWindow(box);
    }
}

TEST_F(Controls, PushButtonClicksOnlyWhenReleasedOverIt) {
    HWND ok = make("BUTTON", "OK", BS_PUSHBUTTON, 10, 10, 60, 24, IDOK);
    auto highlighted = [&] { return (SendMessage(ok, BM_GETSTATE, 0, 0) & 0x0004) != 0; };

    // Only the press is sent, to look at the button while it is held. It takes the capture, which
    // is why moves to x = 100, beyond its 60 pixels, still reach it.
    mouse(K::ButtonDown, ok, 5, 5);
    EXPECT_TRUE(highlighted());
    EXPECT_EQ(GetCapture(), ok);
    EXPECT_EQ(GetFocus(), ok);
    mouse(K::PointerMove, ok, 100, 5);  // off the button: it comes up again
    EXPECT_FALSE(highlighted());
    mouse(K::PointerMove, ok, 6, 6);    // back: down again
    EXPECT_TRUE(highlighted());
    // Leaves again and releases outside: no click is reported, but the capture must be given up
    // all the same.
    mouse(K::PointerMove, ok, 100, 5);
    mouse(K::ButtonUp, ok, 100, 5);
    EXPECT_TRUE(clicks_from(ok).empty());
    EXPECT_FALSE(GetCapture());

    click(ok, 30, 12);
    ASSERT_EQ(clicks_from(ok).size(), 1u);
    EXPECT_EQ(clicks_from(ok)[0].id, IDOK);

    // The space bar: down shows it pressed, up clicks.
    Event down;
    // The press is built by hand because key() would inject the release along with it, and the
    // pressed state between the two couldn't be checked.
    down.kind = K::KeyDown;
    down.vk = VK_SPACE;
    down.ch = ' ';
    system.desktop().inject(down);
    pump();
    EXPECT_TRUE(highlighted());
    EXPECT_EQ(clicks_from(ok).size(), 1u);
    Event up = down;
    up.kind = K::KeyUp;
    system.desktop().inject(up);
    pump();
    EXPECT_FALSE(highlighted());
    EXPECT_EQ(clicks_from(ok).size(), 2u);

    // Losing the focus in the middle of a press cancels it.
    HWND other = make("BUTTON", "Other", BS_PUSHBUTTON, 100, 10, 60, 24, 2);
    // The press goes to ok, but the release arrives at other, which never saw a press. Neither may
    // click, so ok stays at the 2 clicks counted above.
    SetFocus(ok);
    system.desktop().inject(down);
    pump();
    SetFocus(other);
    system.desktop().inject(up);
    pump();
    EXPECT_FALSE(highlighted());
    EXPECT_EQ(clicks_from(ok).size(), 2u);
    EXPECT_TRUE(clicks_from(other).empty());
}

TEST_F(Controls, GroupBoxTakesNeitherFocusNorClicks) {
    HWND edit = make("EDIT", "", WS_BORDER, 200, 10, 60, 20, 40);
    HWND group = make("BUTTON", "Options", BS_GROUPBOX, 10, 10, 150, 100, 41);
    // The edit gets the focus first, so that a group box taking it would be noticed.
    SetFocus(edit);
    click(group, 60, 60);
    // A press without its release, since a capture taken wrongly would be gone again after a full
    // click.
    mouse(K::ButtonDown, group, 60, 60);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_FALSE(GetCapture());
    mouse(K::ButtonUp, group, 60, 60);
    // Sent straight to the window, because injected keys would go to the edit that has the focus.
    SendMessage(group, WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(group, WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(clicks_from(group).empty());
}

TEST_F(Controls, DialogCodesTellTheDialogManagerWhatEachControlIs) {
    struct Case {
        const char* cls;
        DWORD style;
        LRESULT code;
    };
    const Case cases[] = {
        {"BUTTON", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {"BUTTON", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {"BUTTON", BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {"BUTTON", BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {"BUTTON", BS_AUTOCHECKBOX, DLGC_BUTTON},
        {"BUTTON", BS_GROUPBOX, DLGC_STATIC},
        {"button", BS_CHECKBOX, DLGC_BUTTON},  // class names match without regard to case
        {"STATIC", SS_LEFT, DLGC_STATIC},
        {"Static", SS_ICON, DLGC_STATIC},
        {"EDIT", ES_AUTOHSCROLL, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
    };
    // A new control for each case, since the answer depends on the style given at creation.
    for (const Case& c : cases) {
        HWND ctl = make(c.cls, "", c.style, 0, 0, 50, 20, 50);
        EXPECT_EQ(SendMessage(ctl, WM_GETDLGCODE, 0, 0), c.code) << c.cls << " style " << c.style;
        DestroyWindow(ctl);
    }
    // BM_SETSTYLE turns a push button into the default one and back.
    HWND button = make("BUTTON", "Go", BS_PUSHBUTTON, 0, 0, 50, 20, 51);
    SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // The new button style must replace only the button's kind; the window bits such as WS_VISIBLE
    // stay.
    EXPECT_TRUE(GetWindowLong(button, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(Controls, WmSetFontIsKeptAnsweredAndUsed) {
    HWND label = make("STATIC", "Wide", SS_LEFT, 0, 0, 200, 60, 60);
    EXPECT_EQ(SendMessage(label, WM_GETFONT, 0, 0), 0);  // the system font
    // Kept as the reference: the same label in the 40-unit font must give a different picture.
    auto with_system_font = pixels(label);
    HFONT big = win16::gdi::create_font("Helv", 40, false);
    SendMessage(label, WM_SETFONT, big.value, TRUE);
    EXPECT_EQ(SendMessage(label, WM_GETFONT, 0, 0), big.value);
    EXPECT_NE(pixels(label), with_system_font);
    // The label goes first, because it still holds the font's handle. The test created the font
    // and deletes it itself.
    DestroyWindow(label);
    DeleteObject(big);
}

// ---------------------------------------------------------------------------------------------
// Pictures

TEST_F(Controls, CheckedRadioButtonHasItsDotAndCheckedBoxItsCross) {
    // Both marks sit at the left, centred vertically: the radio circle is 12 pixels, the box 13.
    HWND radio = make("BUTTON", "Radio", BS_AUTORADIOBUTTON, 0, 0, 100, 24, 70);
    HWND box = make("BUTTON", "Box", BS_AUTOCHECKBOX, 0, 30, 100, 25, 71);
    // Both tops come to 6, so the middle of each mark is near row 12 of its control.
    int radio_top = (24 - 12) / 2, box_top = (25 - 13) / 2;
    EXPECT_EQ(pixel(radio, 6, radio_top + 6), kWhite);
    EXPECT_EQ(pixel(radio, 0, radio_top + 6), kBlack);   // the ring
    EXPECT_EQ(pixel(box, 6, box_top + 6), kWhite);
    EXPECT_EQ(pixel(box, 0, box_top), kBlack);           // the square
    SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    // A block of 4 by 4 pixels, columns 4 to 7 and rows 10 to 13, in the middle of the 12-pixel
    // circle.
    for (int y = radio_top + 4; y < radio_top + 8; ++y)
        for (int x = 4; x < 8; ++x) EXPECT_EQ(pixel(radio, x, y), kBlack) << x << "," << y;
    EXPECT_EQ(pixel(radio, 2, radio_top + 6), kWhite);   // the dot stays inside the ring
    // Offsets 0 and 12 are the square's own outline, so the loop runs over 1 to 11. The two
    // strokes meet at 6.
    for (int i = 1; i < 12; ++i) {                       // the cross, corner to corner
        EXPECT_EQ(pixel(box, i, box_top + i), kBlack) << i;
        EXPECT_EQ(pixel(box, 12 - i, box_top + i), kBlack) << i;
    }
    // In row 2 the strokes are at columns 2 and 10, so the pixel between them shows the box isn't
    // simply filled.
    EXPECT_EQ(pixel(box, 6, box_top + 2), kWhite);
}

TEST_F(Controls, ControlChangedWhileItsParentWaitsToPaintShowsAfterTheParentPainted) {
    HWND box = make("BUTTON", "Box", BS_AUTOCHECKBOX, 0, 0, 100, 25, 72);
    InvalidateRect(parent, nullptr, TRUE);  // the parent's background is yet to be painted
    // The box changes while the parent's erase is pending. The parent lacks WS_CLIPCHILDREN, so
    // its white brush may run over the box; the cross must still be there once pump() has painted
    // everything.
    SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    pump();
    EXPECT_EQ(pixel(box, 6, (25 - 13) / 2 + 6), kBlack);
}

TEST_F(Controls, PushButtonOutlineFaceAndPressedLook) {
    // The labels are empty so that the middle pixel shows the face and no text.
    HWND plain = make("BUTTON", "", BS_PUSHBUTTON, 10, 10, 60, 24, 80);
    HWND def = make("BUTTON", "", BS_DEFPUSHBUTTON, 100, 10, 60, 24, 81);
    for (HWND b : {plain, def}) {
        EXPECT_EQ(pixel(b, 0, 0), kWhite);    // cut corner: the background shows
        EXPECT_EQ(pixel(b, 59, 23), kWhite);
        EXPECT_EQ(pixel(b, 1, 0), kBlack);
        EXPECT_EQ(pixel(b, 0, 12), kBlack);
        EXPECT_EQ(pixel(b, 30, 12), kFace);
    }
    EXPECT_EQ(pixel(plain, 30, 1), kWhite);  // the highlight just inside the outline
    EXPECT_EQ(pixel(def, 30, 1), kBlack);    // the default button's outline is two pixels thick
    EXPECT_EQ(pixel(plain, 30, 22), kGray);  // the shadow at the bottom
    // Sets the pressed look directly, with no mouse, capture or click. Row 22 is the last but one
    // of 24, just inside the outline.
    SendMessage(plain, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(pixel(plain, 30, 1), kGray);   // pressed: the shadow moves to the top
    EXPECT_EQ(pixel(plain, 30, 22), kFace);
}

TEST_F(Controls, FocusedButtonShowsDottedRectangleAroundItsLabel) {
    HWND box = make("BUTTON", "Label", BS_AUTOCHECKBOX, 0, 0, 120, 24, 85);
    // The label and the square are black already, so the dotted rectangle is judged by the
    // increase, and by the count returning to exactly this number when the focus leaves.
    int black_before = count_colour(box, kBlack);
    SetFocus(box);
    int black_focused = count_colour(box, kBlack);
    EXPECT_GT(black_focused, black_before + 10);
    SetFocus(parent);
    EXPECT_EQ(count_colour(box, kBlack), black_before);
}

TEST_F(Controls, DisabledLabelsAreGray) {
    HWND box = make("BUTTON", "Disabled", BS_AUTOCHECKBOX, 0, 0, 120, 24, 90);
    HWND label = make("STATIC", "Disabled", SS_LEFT, 0, 30, 120, 24, 91);
    for (HWND ctl : {box, label}) {
        EnableWindow(ctl, FALSE);
        pump();
        // No black text, gray text instead (the check box keeps its black square).
        RECT rc;
        GetClientRect(ctl, &rc);
        int black = 0, gray = 0;
        // For the check box the scan starts at column 17, right of the 13-pixel square. The label
        // has no mark and is scanned from column 0.
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = ctl == box ? 17 : 0; x < rc.right; ++x) {
                black += pixel(ctl, x, y) == kBlack;
                gray += pixel(ctl, x, y) == kGray;
            }
        EXPECT_EQ(black, 0);
        EXPECT_GT(gray, 20);
    }
}

TEST_F(Controls, StaticKinds) {
    HWND black = make("STATIC", "", SS_BLACKRECT, 0, 0, 40, 10, 100);
    HWND gray = make("STATIC", "", SS_GRAYRECT, 50, 0, 40, 10, 101);
    HWND frame = make("STATIC", "", SS_BLACKFRAME, 100, 0, 40, 10, 102);
    EXPECT_EQ(count_colour(black, kBlack), 400);
    EXPECT_EQ(count_colour(gray, kGray), 400);
    // Two full rows of 40 and two columns of the 8 rows between them, corners counted once: 96
    // black. With the 38 * 8 = 304 white inside, that makes up all 400 pixels.
    EXPECT_EQ(count_colour(frame, kBlack), 2 * 40 + 2 * 8);
    EXPECT_EQ(count_colour(frame, kWhite), 38 * 8);

    // SS_ICON draws the icon its text names from the window's instance, and keeps its size.
    HWND icon = make("STATIC", "PICTAVO", SS_ICON, 0, 20, 40, 40, 103);
    RECT rc;
    GetClientRect(icon, &rc);
    EXPECT_EQ(rc.right, 40);
    EXPECT_EQ(rc.bottom, 40);
    EXPECT_GT(40 * 40 - count_colour(icon, kWhite), 100);
    // Rows 32 to 39 are 8 rows of 40, so 320 white pixels mean the icon wasn't stretched to the
    // control.
    EXPECT_EQ(count_colour(icon, kWhite, 32), 40 * 8);  // nothing below the 32-pixel icon

    // SS_LEFT wraps words onto the next line, SS_LEFTNOWORDWRAP does not; WM_SETTEXT repaints.
    int line = 16;
    // Both controls hold the same text at the same width and are two lines high, so black pixels
    // in the lower half can only come from wrapping.
    HWND wrapped = make("STATIC", "aaaa bbbb cccc", SS_LEFT, 100, 20, 60, 2 * line, 104);
    HWND single = make("STATIC", "aaaa bbbb cccc", SS_LEFTNOWORDWRAP, 200, 20, 60, 2 * line, 105);
    EXPECT_GT(count_colour(wrapped, kBlack, line, 2 * line), 0);
    EXPECT_EQ(count_colour(single, kBlack, line, 2 * line), 0);
    // An all-white control afterwards shows that the old text was erased, not just left undrawn.
    SetWindowText(wrapped, "");
    EXPECT_EQ(count_colour(wrapped, kWhite), 60 * 2 * line);
}

// ---------------------------------------------------------------------------------------------
// EDIT

TEST_F(Controls, EditTypingAndSelectionKeys) {
    HWND edit = make("EDIT", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 24, 110);
    SetFocus(edit);
    type("Hello");
    EXPECT_EQ(text_of(edit), "Hello");
    EXPECT_EQ(selection(edit), std::make_pair(5, 5));
    EXPECT_EQ(count_code(edit, EN_CHANGE), 5);

    // The anchor stays at 5 while the caret moves left to 3; the answer is in ascending order
    // whichever end the caret is on.
    key(VK_LEFT, 0, win16::driver::ModShift);
    key(VK_LEFT, 0, win16::driver::ModShift);
    EXPECT_EQ(selection(edit), std::make_pair(3, 5));
    // "lo" goes and "p" comes in as one edit, so it adds one EN_CHANGE, not two.
    type("p");  // replaces the selection
    EXPECT_EQ(text_of(edit), "Help");
    EXPECT_EQ(selection(edit), std::make_pair(4, 4));

    // Home and Right put the caret at 1, so Delete takes the "e" after it; Backspace then takes
    // the "H" before it and leaves the caret at 0.
    key(VK_HOME);
    key(VK_RIGHT);
    key(VK_DELETE);
    EXPECT_EQ(text_of(edit), "Hlp");
    key(VK_BACK, 8);
    EXPECT_EQ(text_of(edit), "lp");
    key(VK_BACK, 8);  // nothing before the caret: no change
    EXPECT_EQ(text_of(edit), "lp");
    key(VK_END, 0, win16::driver::ModShift);
    EXPECT_EQ(selection(edit), std::make_pair(0, 2));
    key(VK_RIGHT);  // a selection collapses to its end
    EXPECT_EQ(selection(edit), std::make_pair(2, 2));
    key(VK_HOME, 0, win16::driver::ModShift);
    key(VK_DELETE);
    EXPECT_EQ(text_of(edit), "");
    // Five typed letters, the replacing "p", two deletions of one letter and the final deletion of
    // the selection make 9. Caret moves and the Backspace at the start report nothing.
    EXPECT_EQ(count_code(edit, EN_CHANGE), 5 + 1 + 1 + 1 + 1);
}

TEST_F(Controls, EmSetSelTakesTheEndOfTheTextForLargeEnds) {
    HWND edit = make("EDIT", "abcdef", ES_AUTOHSCROLL, 10, 10, 200, 24, 120);
    struct Case {
        WORD start, end;
        std::pair<int, int> expected;
    };
    // Ends beyond the 6 characters are cut to 6 before use, so {9, 9} puts the caret at the end,
    // and reversed ends are swapped.
    const Case cases[] = {
        {0, 0xFFFF, {0, 6}},  // select all
        {2, 100, {2, 6}},
        {1, 3, {1, 3}},
        {4, 2, {2, 4}},       // given backwards
        {0, 0, {0, 0}},
        {9, 9, {6, 6}},
    };
    for (const Case& c : cases) {
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(c.start, c.end));
        EXPECT_EQ(selection(edit), c.expected) << c.start << "," << c.end;
    }
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 4));
    // A start of 0xFFFF is a command, not a position: cut like a large end, it would have selected
    // 0 to 6. The caret stays at 4, the end of the old selection.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0));  // only takes the selection away
    EXPECT_EQ(selection(edit), std::make_pair(4, 4));
    EXPECT_EQ(count_code(edit, EN_CHANGE), 0);
}

TEST_F(Controls, EditCaseStylesConvertWhatIsTyped) {
    struct Case {
        DWORD style;
        const char* expected;
    };
    // The last byte shows that folding covers Latin-1 as well as ASCII: 0xE9 becomes 0xC9 in the
    // uppercase edit.
    const Case cases[] = {
        {ES_LOWERCASE, "mixed text\xE9"},
        {ES_UPPERCASE, "MIXED TEXT\xC9"},
        {0, "MiXed TexT\xE9"},
    };
    for (const Case& c : cases) {
        HWND edit = make("EDIT", "", c.style | ES_AUTOHSCROLL, 10, 10, 250, 24, 130);
        SetFocus(edit);
        type("MiXed ");
        // Goes in at the caret, after the typed space, and is converted just like typing.
        SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("TexT"));
        key(0, 0xE9);  // é from the Latin-1 range
        EXPECT_EQ(text_of(edit), c.expected) << c.style;
        // The program's own text is taken as it is.
        SetWindowText(edit, "KeEp");
        EXPECT_EQ(text_of(edit), "KeEp");
        DestroyWindow(edit);
    }
}

TEST_F(Controls, EditLengthLimit) {
    HWND edit = make("EDIT", "", ES_AUTOHSCROLL, 10, 10, 250, 24, 140);
    SetFocus(edit);
    SendMessage(edit, EM_LIMITTEXT, 4, 0);
    int beeps = system.desktop().beep_count();
    // Four letters fit; "e" and "f" are refused with one beep each.
    type("abcdef");
    EXPECT_EQ(text_of(edit), "abcd");
    EXPECT_EQ(system.desktop().beep_count(), beeps + 2);
    // Selects "bc". Taking it out leaves 2 of the 4 allowed characters, so "XY" goes in, "Z" is
    // dropped and the caret ends at 1 + 2 = 3.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 3));
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XYZ"));  // 2 out, room for 2
    EXPECT_EQ(text_of(edit), "aXYd");
    EXPECT_EQ(selection(edit), std::make_pair(3, 3));

    // The default limit is 30000 characters; text set by the program is not cut.
    HWND big = make("EDIT", "", ES_AUTOHSCROLL, 10, 40, 250, 24, 141);
    SetWindowText(big, std::string(29998, 'x').c_str());
    SetFocus(big);
    // Moves the caret behind the 29998 characters the program set. "y" and "z" then fill the
    // limit, and "w" is refused.
    key(VK_END);
    type("yzw");
    EXPECT_EQ(GetWindowTextLength(big), 30000);
    EXPECT_EQ(text_of(big).substr(29998), "yz");
    SetWindowText(big, std::string(30100, 'q').c_str());
    EXPECT_EQ(GetWindowTextLength(big), 30100);
}

TEST_F(Controls, EditWithoutAutoHScrollStopsAtTheRightEdgeAndWithItScrolls) {
    HWND fixed = make("EDIT", "", 0, 10, 10, 60, 24, 150);
    HWND scrolling = make("EDIT", "", ES_AUTOHSCROLL, 10, 40, 60, 24, 151);
    // Thirty wide letters need far more than the 60 pixels of either control.
    std::string typed(30, 'm');

    SetFocus(fixed);
    int beeps = system.desktop().beep_count();
    type(typed);
    std::string kept = text_of(fixed);
    EXPECT_LT(kept.size(), typed.size());
    EXPECT_GT(kept.size(), 0u);
    EXPECT_GT(system.desktop().beep_count(), beeps);
    // Neither edit was given a font, so a fresh DC measures with the same system font the control
    // uses.
    HDC dc = GetDC(fixed);
    EXPECT_LE(LOWORD(GetTextExtent(dc, kept.c_str(), static_cast<int>(kept.size()))), 60);
    ReleaseDC(fixed, dc);
    click(fixed, 1, 10);  // the start is in view
    EXPECT_EQ(selection(fixed), std::make_pair(0, 0));

    SetFocus(scrolling);
    type(typed);
    EXPECT_EQ(text_of(scrolling), typed);
    // The end is in view: a click at the left edge lands well inside the text.
    click(scrolling, 1, 10);
    EXPECT_GT(selection(scrolling).first, 10);
    // Home must scroll the start back into view, so the same click now lands before the first
    // letter.
    key(VK_HOME);
    click(scrolling, 1, 10);
    EXPECT_EQ(selection(scrolling), std::make_pair(0, 0));
}

TEST_F(Controls, EditMousePressSetsTheCaretAndDraggingSelects) {
    HWND edit = make("EDIT", "hello world", ES_AUTOHSCROLL, 10, 10, 250, 24, 160);
    mouse(K::ButtonDown, edit, 0, 10);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(selection(edit), std::make_pair(0, 0));
    // Column 245 lies beyond the end of the text, so the selection runs to its last character, 11.
    mouse(K::PointerMove, edit, 245, 10);
    mouse(K::ButtonUp, edit, 245, 10);
    EXPECT_EQ(selection(edit), std::make_pair(0, 11));
    EXPECT_FALSE(GetCapture());

    // A press inside a word puts the caret between its letters; Shift extends from there.
    HDC dc = GetDC(edit);
    // Measured rather than written as a number, so the click hits the gap after "hello" whatever
    // the font's widths are.
    int hello = LOWORD(GetTextExtent(dc, "hello", 5));
    ReleaseDC(edit, dc);
    click(edit, 1 + hello, 10);
    EXPECT_EQ(selection(edit), std::make_pair(5, 5));
    // Shift goes down only after the plain click has set the anchor at 5; the click at the left
    // edge then selects 0 to 5.
    hold(VK_SHIFT, win16::driver::ModShift, true);
    click(edit, 0, 10);
    hold(VK_SHIFT, win16::driver::ModShift, false);
    EXPECT_EQ(selection(edit), std::make_pair(0, 5));
}

TEST_F(Controls, EditFocusAndSetTextNotifications) {
    HWND edit = make("EDIT", "start", ES_AUTOHSCROLL, 10, 10, 200, 24, 170);
    HWND other = make("BUTTON", "Other", BS_PUSHBUTTON, 10, 40, 60, 24, 171);
    SetFocus(edit);
    EXPECT_EQ(count_code(edit, EN_SETFOCUS), 1);
    // Gives SetWindowText a selection to reset; without it the (0, 0) below would prove nothing.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 3));
    SetWindowText(edit, "new text");
    EXPECT_EQ(text_of(edit), "new text");
    EXPECT_EQ(selection(edit), std::make_pair(0, 0));
    EXPECT_EQ(count_code(edit, EN_CHANGE), 0);
    SetFocus(other);
    EXPECT_EQ(count_code(edit, EN_KILLFOCUS), 1);
    ASSERT_FALSE(commands.empty());
    // The last notification is still the edit's, so the button that gained the focus sent none
    // after it.
    EXPECT_EQ(commands.back().id, 170);
}

TEST_F(Controls, FocusedEditShowsSelectionInNavyAndHidesItWithoutFocus) {
    HWND edit = make("EDIT", "selected", ES_AUTOHSCROLL, 10, 10, 200, 24, 180);
    // Selects all while the focus is elsewhere: the selection exists but mustn't be drawn yet.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    EXPECT_EQ(count_colour(edit, kNavy), 0);
    SetFocus(edit);
    int navy = count_colour(edit, kNavy);
    EXPECT_GT(navy, 100);
    EXPECT_GT(count_colour(edit, kWhite), 0);
    SetFocus(parent);
    EXPECT_EQ(count_colour(edit, kNavy), 0);

    // The caret is a one-pixel bar: with focus and no selection, only it differs.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    auto unfocused = pixels(edit);
    SetFocus(edit);
    auto focused = pixels(edit);
    RECT rc;
    GetClientRect(edit, &rc);
    std::vector<int> columns;
    // The pixels run row by row, so the remainder by the client width is the column. If all
    // differing pixels share one column, the difference is one pixel wide.
    for (size_t i = 0; i < focused.size(); ++i)
        if (focused[i] != unfocused[i]) columns.push_back(static_cast<int>(i % static_cast<size_t>(rc.right)));
    ASSERT_FALSE(columns.empty());
    for (int x : columns) EXPECT_EQ(x, columns.front());
}

TEST_F(Controls, PasswordEditShowsStarsAndKeepsTheText) {
    HWND secret = make("EDIT", "", ES_PASSWORD | ES_AUTOHSCROLL, 10, 10, 100, 24, 190);
    HWND stars = make("EDIT", "***", ES_AUTOHSCROLL, 10, 40, 100, 24, 191);
    SetFocus(secret);
    type("abc");
    // The focus leaves before the comparison, as the caret would make the pictures differ. The
    // other edit holds three real stars at the same size, so equal pixels mean one star for each
    // hidden letter.
    SetFocus(parent);
    EXPECT_EQ(text_of(secret), "abc");
    EXPECT_EQ(pixels(secret), pixels(stars));
}

}  // namespace
