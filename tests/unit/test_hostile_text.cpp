// Text of any length and any bytes where a user or another program can put it: window titles,
// dialog and control text, message boxes, numbers typed into a field. Every call stays within
// the buffers it is given, keeps the text bounded and still draws.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "scoped_system.h"
#include "win16.h"

namespace {

// Every byte value but NUL, over and over: control characters, DEL, the Windows-1252 gaps.
std::string every_byte(size_t length) {
    std::string text(length, ' ');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(1 + i % 255);
    return text;
}

class HostileText : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "HostileTextParent";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        ASSERT_TRUE(RegisterClass(&wc));
        parent = CreateWindow("HostileTextParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                              HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(parent);
    }
    void pump() {
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    win16::testing::ScopedSystem system{400, 300};
    HWND parent;
};

TEST_F(HostileText, HugeAndStrangeTextIsKeptBoundedAndStillDrawn) {
    const std::string huge = every_byte(300000);
    struct Control {
        const char* cls;
        DWORD style;
    };
    for (Control c : {Control{"EDIT", ES_AUTOHSCROLL | WS_BORDER}, Control{"STATIC", SS_LEFT},
                      Control{"BUTTON", BS_PUSHBUTTON}, Control{"BUTTON", BS_AUTOCHECKBOX}}) {
        SCOPED_TRACE(c.cls);
        HWND ctl = CreateWindow(c.cls, huge.c_str(), c.style | WS_CHILD | WS_VISIBLE, 5, 5, 200, 24, parent,
                                HMENU(7), HINSTANCE(1), nullptr);
        ASSERT_TRUE(ctl);
        SetWindowText(ctl, huge.c_str());
        InvalidateRect(ctl, nullptr, TRUE);
        UpdateWindow(ctl);
        const int length = GetWindowTextLength(ctl);
        EXPECT_GT(length, 0);
        EXPECT_LE(length, 65535) << "text is bounded";
        // A small buffer gets what fits and its terminator, nothing past it.
        char small[8];
        std::memset(small, 'Z', sizeof small);
        EXPECT_EQ(GetWindowText(ctl, small, 5), 4);
        EXPECT_EQ(small[4], '\0');
        EXPECT_EQ(small[5], 'Z');
        EXPECT_EQ(GetDlgItemText(parent, 7, small, 1), 0);
        EXPECT_EQ(small[0], '\0');
        DestroyWindow(ctl);
    }
    // A top-level window's title: drawn in its caption, read back bounded.
    SetWindowText(parent, huge.c_str());
    InvalidateRect(parent, nullptr, TRUE);
    UpdateWindow(parent);
    pump();
    char title[100];
    EXPECT_EQ(GetWindowText(parent, title, sizeof title), 99);
}

TEST_F(HostileText, NumbersOfAnyLengthReadAsThePlatformDoes) {
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 5, 5, 200, 24, parent,
                             HMENU(8), HINSTANCE(1), nullptr);
    ASSERT_TRUE(edit);
    struct Case {
        std::string text;
        BOOL translated;
        UINT value;
    };
    const Case cases[] = {
        {std::string(20000, '9'), FALSE, 0},  // far above 65535
        {"00000000000000000000000000000042", TRUE, 42},
        {"-1", FALSE, 0},
        {"\x01\x02\x7f", FALSE, 0},
        {"", FALSE, 0},
    };
    for (const Case& c : cases) {
        SetWindowText(edit, c.text.c_str());
        BOOL ok = TRUE;
        EXPECT_EQ(GetDlgItemInt(parent, 8, &ok, FALSE), c.value) << c.text.substr(0, 12);
        EXPECT_EQ(ok, c.translated) << c.text.substr(0, 12);
    }
}

TEST_F(HostileText, WsprintfNeverWritesPastItsLimit) {
    const std::string huge(5000, 'x');
    std::string out(2000, 'Z');
    int written = wsprintf(out.data(), "[%s] %d", huge.c_str(), 7);
    // The platform's wsprintf writes at most 1024 characters, terminator included.
    EXPECT_LE(written, 1023);
    EXPECT_EQ(out[static_cast<size_t>(written)], '\0');
    EXPECT_EQ(out[1024], 'Z');
}

}  // namespace
