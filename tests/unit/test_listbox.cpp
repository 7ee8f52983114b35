// The LISTBOX and COMBOBOX controls on the virtual desktop: children of a plain top-level window
// of the test's own class, driven by messages and by input injected into the desktop and pumped
// through the message loop. The parent's WM_COMMAND, WM_MEASUREITEM and WM_DRAWITEM are watched
// through the message spy (which also answers WM_MEASUREITEM, before the parent's procedure).
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scoped_system.h"
#include "internal/user_internal.h"
#include "user/user_state.h"

namespace {

using win16::driver::Event;
using K = win16::driver::Event::Kind;

// Also the row length of the framebuffer that pixel() indexes, so the desktop must be made with
// these same numbers. The 360 by 260 parent at (10, 10) lies wholly inside.
constexpr int kScreenW = 400, kScreenH = 300;
constexpr uint32_t kNavy = 0x000080;

// One WM_COMMAND heard by the parent. The sender's handle comes from the low word of lParam and
// the notification code from the high word; the id is asked of the sending window, not read from
// wParam.
struct Note {
    WORD id;
    WORD code;
    HWND from;
};

// Fixture for all the tests below. Its spy copies what the parent receives into three vectors, in
// order of arrival; a test acts through the input helpers or by SendMessage, then compares the
// vectors and the control's own answers. Tests clear a vector just before the step they measure,
// because creation, focus and painting add entries too.
class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ListsTestParent";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        ASSERT_TRUE(RegisterClass(&wc));
        parent = CreateWindow("ListsTestParent", "", WS_POPUP | WS_VISIBLE, 10, 10, 360, 260, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
        ASSERT_TRUE(parent);
        // The lambda keeps a pointer to this fixture, so it must be removed before the fixture's
        // vectors go away; the destructor does that. Messages for other windows are dropped at
        // once, which leaves only what the controls tell their parent.
        win16::user::state().spy = [this](HWND h, UINT m, WPARAM, LPARAM l) {
            if (h != parent) return;
            if (m == WM_COMMAND) notes.push_back({static_cast<WORD>(GetDlgCtrlID(HWND(LOWORD(l)))), HIWORD(l), HWND(LOWORD(l))});
            if (m == WM_MEASUREITEM) {
                auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
                // Copied before the answer is written below, so the record shows the structure as
                // the control sent it.
                measured.push_back(*mis);
                // With 0 the control's own proposal stands. Measuring happens while the control is
                // being created, so a test must set measure_answer before it calls make().
                if (measure_answer) mis->itemHeight = measure_answer;
            }
            // The structure is copied because the sender's pointer is only good while the message
            // is being handled.
            if (m == WM_DRAWITEM) drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
        };
        pump();
    }
    // The destructor's body runs before any member is destroyed, so the spy is gone before the
    // vectors it fills and before the system, which is declared first and therefore destroyed
    // last.
    ~Lists() override { win16::user::state().spy = nullptr; }

    // Creates a visible child of the test's parent; for a child window the menu argument carries
    // the control id. The check is an EXPECT because gtest's ASSERT macros need a function that
    // returns void, so a failed creation returns a null handle to the caller. The pump at the end
    // handles posted messages before the test goes on.
    HWND make(const char* cls, DWORD style, int x, int y, int w, int h, WORD id) {
        HWND ctl = CreateWindow(cls, "", style | WS_CHILD | WS_VISIBLE, x, y, w, h, parent, HMENU(id), HINSTANCE(1),
                                nullptr);
        EXPECT_TRUE(ctl) << cls;
        pump();
        return ctl;
    }

    // Runs the message loop until the queue is empty and then returns instead of waiting.
    // TranslateMessage has to come before the dispatch, since it makes the WM_CHAR that selecting
    // by a typed letter relies on.
    void pump() {
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    // Takes a position in the client area of w and injects it in screen coordinates, which is what
    // the desktop's events use. The queue is drained after the event, so its effects can be
    // checked as soon as this returns.
    void mouse(K kind, HWND w, int x, int y) {
        POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        ClientToScreen(w, &p);
        Event e;
        e.kind = kind;
        e.pos = {p.x, p.y};
        system.desktop().inject(e);
        pump();
    }
    // A press and, once whatever the press started waits for input, the release.
    void press_on_screen(int x, int y) {
        // Needed where a press starts a message loop of its own, as tracking a scroll bar does:
        // pump() would not come back until the button goes up, so the release has to be injected
        // from inside that wait. The coordinates are the screen's, since scroll bars lie outside
        // the client area.
        Event e;
        e.kind = K::ButtonDown;
        e.pos = {x, y};
        system.desktop().inject(e);
        bool released = false;
        // May be called by the idle handler several times and once more below; the flag lets only
        // the first call inject a release.
        auto release = [&] {
            if (released) return;
            released = true;
            Event up = e;
            up.kind = K::ButtonUp;
            system.desktop().inject(up);
        };
        system.desktop().set_idle_handler(release);
        pump();
        // Covers a press that was handled without any wait, where the idle handler may not have
        // run; the second pump then delivers the release.
        release();
        pump();
        // The handler refers to locals of this function and must not outlive the call.
        system.desktop().set_idle_handler(nullptr);
    }
    // The press is handled completely before the release is injected. That suits items and combo
    // faces; a press that waits in a loop of its own needs press_on_screen().
    void click(HWND w, int x, int y) {
        mouse(K::ButtonDown, w, x, y);
        mouse(K::ButtonUp, w, x, y);
    }
    // A click in the middle of a list's item.
    void click_item(HWND list, int index) {
        // LB_GETITEMRECT answers in the list's client coordinates, as click() expects. A bad index
        // fails the assertion and skips the click, but only this helper returns: the calling test
        // carries on.
        RECT rc;
        ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc)), LB_OKAY);
        click(list, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    // Injects the press and the release together and pumps once. The same event serves for both,
    // so the release carries the same key, character and modifiers. Leave ch at 0 for keys that
    // type nothing, such as the arrows.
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

    // A combo box needs CB_ADDSTRING passed as the message, because the LB_ and CB_ messages are
    // different numbers.
    static void add(HWND ctl, std::initializer_list<const char*> items, UINT message = LB_ADDSTRING) {
        for (const char* s : items) SendMessage(ctl, message, 0, reinterpret_cast<LPARAM>(s));
    }
    // Reads a list back through its messages, so it works for a LISTBOX and for the dropped list
    // of a combo box alike.
    static std::vector<std::string> items_of(HWND list) {
        std::vector<std::string> out;
        LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // One byte more than the reported length, for the terminator LB_GETTEXT writes;
            // resizing to the length it returns cuts that byte off again.
            std::string s(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
            s.resize(static_cast<size_t>(SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()))));
            out.push_back(s);
        }
        return out;
    }
    int count(HWND from, WORD code) const {
        int n = 0;
        for (const Note& c : notes) n += c.from == from && c.code == code;
        return n;
    }
    // Keeps the order of arrival, so comparing with a vector checks the sequence of notifications
    // as well as their number.
    std::vector<WORD> codes_from(HWND from) const {
        std::vector<WORD> out;
        for (const Note& c : notes)
            if (c.from == from) out.push_back(c.code);
        return out;
    }
    // Paints what is pending in the window, brings the surfaces to the framebuffer and only then
    // reads, or the value could be stale. For a borderless list at (10, 10) in the parent at (10,
    // 10), client point (100, 0) is screen point (120, 20), index 20 * 400 + 120 = 8120. The index
    // is not checked, so the point must be on the screen.
    uint32_t pixel(HWND w, int x, int y) {
        UpdateWindow(w);
        win16::user::flush_surfaces();
        POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        ClientToScreen(w, &p);
        return system.desktop().framebuffer()[static_cast<size_t>(p.y * kScreenW + p.x)];
    }
    // The top-level popup that shows a combo box's list.
    static HWND dropped_list_of(HWND combo) {
        // Looks 4 pixels below the middle of the combo's bottom edge. This finds the list only
        // while it is down; otherwise it returns whatever window lies there, such as the parent.
        RECT rc;
        GetWindowRect(combo, &rc);
        POINT below{static_cast<int16_t>((rc.left + rc.right) / 2), static_cast<int16_t>(rc.bottom + 4)};
        return WindowFromPoint(below);
    }

    // Declared first so that it is built before, and destroyed after, everything else in the
    // fixture.
    win16::testing::ScopedSystem system{kScreenW, kScreenH};
    HWND parent;
    std::vector<Note> notes;
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    UINT measure_answer = 0;
};

// ---------------------------------------------------------------------------------------------
// LISTBOX

TEST_F(Lists, ItemsKeepTheirOrderAndTheSelectionFollowsItsItem) {
    struct Case {
        DWORD style;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {"first", "pear", "Apple", "banana", "apple pie"}},
        // Sorted without regard to case; LB_INSERTSTRING puts an item where it is told.
        {LBS_SORT, {"first", "Apple", "apple pie", "banana", "pear"}},
    };
    WORD id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style ? "sorted" : "unsorted");
        HWND list = make("LISTBOX", c.style, 0, 0, 100, 80, ++id);
        add(list, {"pear", "Apple", "banana", "apple pie"});
        EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first")), 0);
        EXPECT_EQ(items_of(list), c.expected);

        // A start of -1 searches from the first item. "banana" is at index 3 in both cases, so the
        // selection goes 3, then 4 after the insertion in front of it, and back to 3 after the
        // deletion.
        int banana = static_cast<int>(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BANANA")));
        ASSERT_GE(banana, 0);
        EXPECT_EQ(SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(banana), 0), banana);
        SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zero"));
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), banana + 1) << "an item before it moves the selection along";
        // LB_DELETESTRING returns how many items are left: five, plus "zero", less the one
        // removed.
        EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 5);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), banana);
        SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(banana), 0);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR) << "deleting the selected item leaves none";

        // Prefixes without regard to case, starting after the given item and going round.
        EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("APP")),
                  c.style ? 1 : 2);
        // With "banana" gone the unsorted list is first, pear, Apple, apple pie: "app" is found at
        // 2, then after 2 at 3, then after 3 by wrapping round at 2 again. In the sorted list the
        // same three searches give 1, 2 and 1.
        LRESULT second = SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(c.style ? 1 : 2), reinterpret_cast<LPARAM>("app"));
        EXPECT_EQ(second, c.style ? 2 : 3);
        EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(second), reinterpret_cast<LPARAM>("app")), c.style ? 1 : 2);
        // "app" only begins two of the items, and the exact search wants the whole text to match.
        EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("app")), LB_ERR);
        EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 3, 0), static_cast<LRESULT>(items_of(list)[3].size()));
        // Four items are left, so 3 is the last valid index; reading, selecting and inserting at 9
        // must each fail with LB_ERR.
        EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 9, 0), LB_ERR);
        EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 9, 0), LB_ERR);
        EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);

        SendMessage(list, LB_RESETCONTENT, 0, 0);
        EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
        DestroyWindow(list);
    }
    EXPECT_TRUE(notes.empty() || count(notes.front().from, LBN_SELCHANGE) == 0) << "the program's own changes are not news";
}

// Follows selection, first visible item and scroll position together through keys, typed letters
// and scroll messages. The list is made with no height and sized afterwards, because the height of
// an item can be asked only once the list exists.
TEST_F(Lists, KeysMoveTheSelectionAndKeepItInView) {
    HWND list = make("LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 10, 10, 120, 0, 20);
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(h, 0);
    MoveWindow(list, 10, 10, 120, 5 * h + 2, TRUE);  // five whole items inside the border
    // The texts run a0, b1, c2, a3, b4, c5, a6 and so on, so each letter has several matches and
    // typing it again must move to the next one.
    for (int i = 0; i < 30; ++i) {
        std::string s = std::string(1, static_cast<char>('a' + i % 3)) + std::to_string(i);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    SetFocus(list);
    struct Step {
        int vk;
        char ch;
        int selected, top;
    };
    // The view holds five items, and Page Down moves the selection by four: 1 to 5, then 5 to 9.
    // The view scrolls only as far as it must, so selecting 5 makes 1 the top item. A letter
    // searches on from the selection: from 0, 'c' finds c2, 'C' finds c5, 'a' finds a6, and 'z'
    // matches nothing and leaves 6 selected.
    const Step steps[] = {
        {VK_DOWN, 0, 0, 0},   {VK_DOWN, 0, 1, 0},   {VK_NEXT, 0, 5, 1},  {VK_NEXT, 0, 9, 5},
        {VK_END, 0, 29, 25},  {VK_DOWN, 0, 29, 25}, {VK_PRIOR, 0, 25, 25}, {VK_HOME, 0, 0, 0},
        {VK_UP, 0, 0, 0},     {0, 'c', 2, 0},       {0, 'C', 5, 1},      {0, 'a', 6, 2},
        {0, 'z', 6, 2},
    };
    // Starting from -1, no selection, makes the first Down count as a change. Of the thirteen
    // steps ten change the selection, and only those may add an LBN_SELCHANGE.
    int changes = 0, last = -1;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.vk << " char " << (s.ch ? s.ch : ' '));
        if (s.vk) key(s.vk);
        else key(std::toupper(s.ch), static_cast<unsigned char>(s.ch));
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), s.selected);
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), s.top);
        EXPECT_EQ(GetScrollPos(list, SB_VERT), s.top);
        changes += s.selected != last;
        last = s.selected;
        EXPECT_EQ(count(list, LBN_SELCHANGE), changes) << "a selection that stays says nothing";
    }
    int low = -1, high = -1;
    GetScrollRange(list, SB_VERT, &low, &high);
    // The highest position is the last possible top item: 30 items less the 5 in view.
    EXPECT_EQ(high, 25);

    // The scroll bar's messages move the view, not the selection.
    struct Scroll {
        WPARAM code;
        int pos, top;
    };
    // Here a page is all five rows, 24 to 19 and 8 to 13, unlike the four of the Page keys. The
    // position matters only for SB_THUMBPOSITION, and a line up at the top stays at 0.
    const Scroll scrolls[] = {{SB_BOTTOM, 0, 25}, {SB_LINEUP, 0, 24}, {SB_PAGEUP, 0, 19}, {SB_THUMBPOSITION, 7, 7},
                              {SB_LINEDOWN, 0, 8}, {SB_PAGEDOWN, 0, 13}, {SB_TOP, 0, 0},   {SB_LINEUP, 0, 0}};
    for (const Scroll& s : scrolls) {
        SendMessage(list, WM_VSCROLL, s.code, MAKELPARAM(s.pos, list.value));
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), s.top) << "code " << s.code;
        EXPECT_EQ(GetScrollPos(list, SB_VERT), s.top);
    }
    // Item 6 is still selected although the view now shows items 0 to 4.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 6);

    // A list that fits has no bar.
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    add(list, {"one", "two"});
    GetScrollRange(list, SB_VERT, &low, &high);
    EXPECT_EQ(high, 0);
    // The list was created with WS_VSCROLL, so the control itself takes the style bit off when its
    // items fit, and not just the range.
    EXPECT_EQ(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL, 0);
}

// Pins down when two presses make a double-click: the same item, less than about half a second
// apart, and not already part of a pair. The desktop's clock is moved by hand, so 499 and 501 ms
// can be told apart without waiting.
TEST_F(Lists, ClicksSelectAndASecondQuickPressOnTheSameItemIsADoubleClick) {
    HWND list = make("LISTBOX", LBS_NOTIFY | WS_BORDER, 10, 10, 120, 100, 30);
    add(list, {"zero", "one", "two", "three"});
    click_item(list, 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetFocus(), list);
    struct Press {
        int item;
        uint64_t after_ms;
        bool double_click;
    };
    const Press presses[] = {
        {2, 499, true},    // within the time, the same item
        {2, 100, false},   // a third press starts afresh
        {2, 501, false},   // too late for a double-click
        {3, 10, false},    // another item
        {2, 10, false},
    };
    for (const Press& p : presses) {
        int before = count(list, LBN_DBLCLK);
        system.desktop().advance_clock(p.after_ms);
        click_item(list, p.item);
        EXPECT_EQ(count(list, LBN_DBLCLK) - before, p.double_click ? 1 : 0) << p.item << " after " << p.after_ms;
    }
    // The first click gives the focus and the first change, the press after 499 ms the
    // double-click. The next two presses land on the item already selected and say nothing; going
    // to item 3 and back to 2 gives the last two changes.
    EXPECT_EQ(codes_from(list), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK, LBN_SELCHANGE, LBN_SELCHANGE}));

    // Dragging with the button down moves the selection.
    RECT first;
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    // The press is one pixel into item 0 and the move goes three item heights down, one pixel into
    // item 3. The release must also give up the mouse capture.
    mouse(K::ButtonDown, list, 5, first.top + 1);
    mouse(K::PointerMove, list, 5, first.top + 1 + (first.bottom - first.top) * 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    mouse(K::ButtonUp, list, 5, 5);
    EXPECT_FALSE(GetCapture());

    // Without LBS_NOTIFY the selection still follows, silently.
    HWND quiet = make("LISTBOX", WS_BORDER, 150, 10, 120, 100, 31);
    add(quiet, {"zero", "one"});
    click_item(quiet, 1);
    // With LBS_NOTIFY this second quick click would report a double-click; here neither it nor the
    // selection change may reach the parent.
    click_item(quiet, 1);
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(count(quiet, LBN_SELCHANGE) + count(quiet, LBN_DBLCLK), 0);
}

TEST_F(Lists, SelectionIsDrawnInNavyOnItsRow) {
    HWND list = make("LISTBOX", LBS_NOTIFY, 10, 10, 120, 100, 40);
    add(list, {"zero", "one", "two"});
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Samples column 100, well to the right of the short texts, so that letters do not hide the
    // background. With items 16 pixels high, say, selecting item 1 should turn 16 rows navy, the
    // first being row 16.
    auto navy_rows = [&] {
        std::vector<int> rows;
        for (int y = 0; y < 3 * h; ++y)
            if (pixel(list, 100, y) == kNavy) rows.push_back(y);
        return rows;
    };
    EXPECT_TRUE(navy_rows().empty());
    SendMessage(list, LB_SETCURSEL, 1, 0);
    std::vector<int> rows = navy_rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(h));
    EXPECT_EQ(rows.front(), h);
}

TEST_F(Lists, OwnerDrawnItemsAreMeasuredOnceAndDrawnByTheOwner) {
    // Has to be set before make(), because the one WM_MEASUREITEM of a fixed-height list is sent
    // during creation.
    measure_answer = 20;
    HWND list = make("LISTBOX", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 10, 10, 120, 50, 50);
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(measured[0].CtlID, 50u);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 20);
    add(list, {"a", "b", "c", "d"});
    SendMessage(list, LB_SETITEMDATA, 1, 0x12345678);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SetFocus(list);
    // Nothing is pumped after the items are added, so the single UpdateWindow below paints them
    // all. Clearing here leaves exactly that paint in the record, with ODA_DRAWENTIRE for each
    // item.
    drawn.clear();
    UpdateWindow(list);
    // 50 pixels show items 0, 1 and the top of 2.
    ASSERT_EQ(drawn.size(), 3u);
    // The rectangles are 0 to 20, 20 to 40 and 40 to 60: the last keeps its full height even
    // though the list ends at 50. Only item 1 carries a state, being both selected and focused.
    for (UINT i = 0; i < 3; ++i) {
        const DRAWITEMSTRUCT& d = drawn[i];
        EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_LISTBOX));
        EXPECT_EQ(d.CtlID, 50u);
        EXPECT_EQ(d.itemID, i);
        EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
        EXPECT_EQ(d.hwndItem, list);
        EXPECT_EQ(d.rcItem.top, static_cast<int16_t>(20 * i));
        EXPECT_EQ(d.rcItem.bottom, static_cast<int16_t>(20 * i + 20));
        EXPECT_EQ(d.itemState, i == 1 ? static_cast<UINT>(ODS_SELECTED | ODS_FOCUS) : 0u);
    }
    EXPECT_EQ(drawn[1].itemData, 0x12345678u);
    EXPECT_EQ(measured.size(), 1u);
}

// Uses the real scroll bar through injected presses, not WM_VSCROLL. The button is released as
// soon as the press waits for input, so each press counts once: the arrow moves the top item from
// 0 to 1, and the track adds a page of five to make 6.
TEST_F(Lists, TheListsOwnScrollBarScrollsIt) {
    HWND list = make("LISTBOX", WS_VSCROLL | WS_BORDER, 10, 10, 120, 0, 45);
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    MoveWindow(list, 10, 10, 120, 5 * h + 2, TRUE);
    for (int i = 0; i < 30; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(100 + i).c_str()));
    RECT rc;
    GetWindowRect(list, &rc);
    press_on_screen(rc.right - 8, rc.bottom - 6);  // the down arrow
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    press_on_screen(rc.right - 8, rc.bottom - 24);  // the track below the thumb: a page
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 6);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 6);
}

// Positive notches scroll towards the end of the list here: one gives top item 2, three more give
// 8, and one back gives 6. Neither list is given the focus, so it is the pointer's position that
// picks the list.
TEST_F(Lists, TheWheelScrollsTheListUnderThePointerTwoLinesANotch) {
    HWND list = make("LISTBOX", WS_VSCROLL | WS_BORDER, 10, 10, 120, 0, 46);
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    MoveWindow(list, 10, 10, 120, 5 * h + 2, TRUE);
    for (int i = 0; i < 30; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(100 + i).c_str()));
    // A short list beside it has no bar: the wheel over it reaches nothing.
    HWND short_list = make("LISTBOX", WS_VSCROLL | WS_BORDER, 200, 10, 120, 100, 47);
    SendMessage(short_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("only"));
    auto wheel = [&](HWND over, int notches, unsigned modifiers = 0) {
        RECT rc;
        GetWindowRect(over, &rc);
        Event e;
        e.kind = K::Wheel;
        e.pos = {rc.left + 20, rc.top + 10};
        e.wheel_y = notches;
        e.modifiers = modifiers;
        system.desktop().inject(e);
        pump();
    };
    wheel(list, 1);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 2);
    wheel(list, 3);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 8);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 8);
    wheel(list, -1);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 6);
    // Shift turns it sideways: the list has no horizontal bar.
    wheel(list, 1, win16::driver::ModShift);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 6);
    wheel(short_list, 2);
    EXPECT_EQ(SendMessage(short_list, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 6);
}

// ---------------------------------------------------------------------------------------------
// COMBOBOX

TEST_F(Lists, ComboListDropsAsAPopupAndAClickChooses) {
    HWND combo = make("COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_BORDER, 20, 20, 120, 120, 60);
    RECT face;
    GetWindowRect(combo, &face);
    EXPECT_LT(face.bottom - face.top, 40) << "the window is the face; the rest of its height is the list's";
    add(combo, {"pear", "apple", "fig"}, CB_ADDSTRING);
    // Adding items chooses none of them, so the combo box starts without a selection.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);

    click(combo, 10, 5);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    // The combo box, not its list, holds the capture while the list is down, so it also hears
    // presses outside both windows; the click that closes the list further on depends on this.
    EXPECT_EQ(GetCapture(), combo);
    HWND list = dropped_list_of(combo);
    ASSERT_TRUE(list);
    char cls[32];
    GetClassName(list, cls, sizeof cls);
    EXPECT_STREQ(cls, "ComboLBox");
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_CHILD);
    // The list is no child of the combo box or of the parent, which would clip it; it is a popup
    // owned by the top-level window.
    EXPECT_EQ(GetWindow(list, GW_OWNER), parent);
    EXPECT_EQ(items_of(list), (std::vector<std::string>{"apple", "fig", "pear"}));

    click_item(list, 1);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_FALSE(GetCapture());
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    char text[16];
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "fig");
    // The order matters: the list reports its closing before the new choice is announced.
    EXPECT_EQ(codes_from(combo), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));

    // A press on the dropped list's scroll bar scrolls it; the list stays down.
    for (int i = 0; i < 20; ++i) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("z" + std::to_string(10 + i)).c_str()));
    notes.clear();
    click(combo, 10, 5);
    RECT bar;
    GetWindowRect(list, &bar);
    int top_before = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    // With 23 items the list now needs a bar. The added texts begin with "z" and sort to the end,
    // so "fig" keeps index 1 and the later checks of the selection still hold.
    press_on_screen(bar.right - 8, bar.bottom - 6);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), top_before + 1);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetCapture(), combo);
    key(VK_ESCAPE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codes_from(combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP}));

    // A click outside the list closes it and changes nothing.
    notes.clear();
    click(combo, 10, 5);
    mouse(K::PointerMove, list, 5, 2);  // hover over "apple" with no button held: nothing
    // This point is beside the list, which ends at x = 140 in the parent. Closing this way gives
    // CBN_CLOSEUP without CBN_SELCHANGE.
    click(parent, 300, 200);
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codes_from(combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP}));
}

// Each step starts from the state the one before left, so the order of the table matters. While
// the list is down CB_GETCURSEL reports the highlight, and the parent hears of a change only when
// Enter accepts it: 1 becomes 3 in one CBN_SELCHANGE. Esc goes back from 0 to 3 without one. Alt
// with an arrow opens a closed list and closes an open one.
TEST_F(Lists, ComboKeyboardDropsChoosesAndCancels) {
    HWND combo = make("COMBOBOX", CBS_DROPDOWNLIST | WS_BORDER, 20, 20, 120, 120, 70);
    add(combo, {"zero", "one", "two", "three"}, CB_ADDSTRING);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    // Drops the CBN_SETFOCUS that SetFocus just caused.
    notes.clear();
    struct Step {
        int vk;
        unsigned modifiers;
        bool dropped;
        int selected;
        std::vector<WORD> codes;  // what the parent heard at this step
    };
    const Step steps[] = {
        {VK_DOWN, 0, false, 1, {CBN_SELCHANGE}},          // closed: the choice changes at once
        {VK_F4, 0, true, 1, {CBN_DROPDOWN}},
        {VK_DOWN, 0, true, 2, {}},                        // open: only the highlight moves
        {VK_DOWN, 0, true, 3, {}},
        {VK_RETURN, 0, false, 3, {CBN_CLOSEUP, CBN_SELCHANGE}},
        {VK_DOWN, win16::driver::ModAlt, true, 3, {CBN_DROPDOWN}},
        {VK_HOME, 0, true, 0, {}},
        {VK_ESCAPE, 0, false, 3, {CBN_CLOSEUP}},         // Esc puts the old choice back
        {VK_UP, win16::driver::ModAlt, true, 3, {CBN_DROPDOWN}},
        {VK_UP, win16::driver::ModAlt, false, 3, {CBN_CLOSEUP}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.vk << (s.modifiers ? " with Alt" : ""));
        notes.clear();
        key(s.vk, 0, s.modifiers);
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, s.dropped);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), s.selected);
        EXPECT_EQ(codes_from(combo), s.codes);
    }
    notes.clear();
    key('Z', 'z');
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0) << "a typed letter picks the item that starts with it";
    EXPECT_EQ(codes_from(combo), std::vector<WORD>{CBN_SELCHANGE});
    // While it is down, Enter and Esc are the combo box's own, not a dialog's.
    MSG enter{};
    // A dialog asks with WM_GETDLGCODE and the message in question whether the control wants a key
    // for itself. The same Enter is put to the combo box twice, closed and then dropped, and only
    // the second time may it be claimed.
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    EXPECT_FALSE(SendMessage(combo, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessage(combo, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE);
    SetFocus(parent);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE) << "losing the focus closes the list";
}

TEST_F(Lists, OwnerDrawnComboAsksItsParentForFaceAndItems) {
    measure_answer = 18;
    HWND combo = make("COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_BORDER, 20, 20, 120, 100, 80);
    // One question is for the face and one for the items, each under the combo box's own type and
    // id; the parent never has to know the list's window.
    ASSERT_EQ(measured.size(), 2u);
    for (const MEASUREITEMSTRUCT& m : measured) {
        EXPECT_EQ(m.CtlType, static_cast<UINT>(ODT_COMBOBOX));
        EXPECT_EQ(m.CtlID, 80u);
    }
    EXPECT_EQ(measured[0].itemID, static_cast<UINT>(-1)) << "the face is measured as item -1";
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 18);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 18);
    add(combo, {"one", "two"}, CB_ADDSTRING);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    drawn.clear();
    UpdateWindow(combo);
    // The list is closed, so only the face is painted, and it is drawn as the selected item, 1.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].itemID, 1u);
    EXPECT_EQ(drawn[0].hwndItem, combo);
    EXPECT_EQ(drawn[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));

    drawn.clear();
    click(combo, 5, 5);
    HWND list = dropped_list_of(combo);
    ASSERT_TRUE(list);
    UpdateWindow(list);
    std::vector<UINT> items;
    for (const DRAWITEMSTRUCT& d : drawn) {
        EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_COMBOBOX));
        EXPECT_EQ(d.CtlID, 80u);
        EXPECT_EQ(d.hwndItem, combo) << "the list's items are the combo box's to the parent";
        // The click may repaint the face as well. Keeping only rectangles of the measured 18
        // pixels separates the list's items from it.
        if (d.rcItem.bottom - d.rcItem.top == 18) items.push_back(d.itemID);  // the face is taller
    }
    // Sorted because the order of painting is not what is tested; the comparison still fails if an
    // item is missing or drawn twice.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<UINT>{0, 1}));
    key(VK_ESCAPE);
}

}  // namespace
