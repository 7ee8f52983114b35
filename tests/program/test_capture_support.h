// What the capture, picker and selection tests share: "other programs" on the virtual desktop
// (windows of a class of our own, standing for another task's windows), the screen as a copy,
// the pixels of a captured bitmap, and the right button as the global observer reports it.
#pragma once

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commdlg.h"
#include "imaging.h"
#include "program_fixture.h"

namespace pictavo_test {

using win16::driver::Event;
using win16::driver::MouseButton;

// A picture as 0x00RRGGBB pixels, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Picture&) const = default;
};

// Where two pictures of the same size differ first, for a readable failure.
inline std::string first_difference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height)
        return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                char text[96];
                std::snprintf(text, sizeof text, "first difference at %d,%d: %06X vs %06X", x, y,
                              a.at(x, y), b.at(x, y));
                return text;
            }
    return "same";
}

// A part of a picture (a screen rectangle of a picture of the whole screen).
inline Picture crop(const Picture& p, RECT rc) {
    Picture out{rc.right - rc.left, rc.bottom - rc.top, {}};
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) out.pixels.push_back(p.at(x, y));
    return out;
}

// Messages the other programs' windows received, and the beeps heard when the first of them came
// in after `watch_beeps` was set.
struct OtherProgramLog {
    std::vector<std::pair<HWND, UINT>> messages;
    bool watch_beeps = false;
    int beeps_at_first_message = -1;
    HWND closes_when_activated;  // a program that closes its window as it comes to the front
    win16::driver::VirtualDriver* desktop = nullptr;
};

inline OtherProgramLog& other_log() {
    static OtherProgramLog log;
    return log;
}

// Each window of the class paints itself in its own colour (the window's extra word picks it)
// with a darker band every eight rows, so that a picture taken one pixel off is told apart.
inline uint32_t other_colour(int index) {
    static constexpr uint32_t kColours[] = {0xC04030, 0x3060C0, 0x40A040, 0xC0A020};
    return kColours[index % 4];
}

inline uint32_t other_pixel(int index, int client_y) {
    uint32_t c = other_colour(index);
    return (client_y % 8) < 2 ? (c >> 1) & 0x7F7F7F : c;
}

inline LRESULT CALLBACK other_program_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    OtherProgramLog& log = other_log();
    log.messages.emplace_back(hwnd, message);
    if (log.watch_beeps && log.beeps_at_first_message < 0 && log.desktop)
        log.beeps_at_first_message = log.desktop->beep_count();
    if (message == WM_ACTIVATE && wParam != WA_INACTIVE && hwnd == log.closes_when_activated)
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        int index = GetWindowWord(hwnd, 0);
        for (int y = 0; y < rc.bottom; ++y) {
            uint32_t c = other_pixel(index, y);
            HBRUSH brush = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
            RECT row{0, static_cast<int16_t>(y), rc.right, static_cast<int16_t>(y + 1)};
            FillRect(hdc, &row, brush);
            DeleteObject(brush);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class CaptureTest : public PictavoTest {
protected:
    void SetUp() override {
        PictavoTest::SetUp();
        other_log() = OtherProgramLog{};
        other_log().desktop = &harness.desktop();
    }

    // The library's hook outlives one run of the layer in this process: a test that ends with the
    // hook on switches it off, as the program does when it ends normally.
    void TearDown() override {
        if (!harness.finished() && app.fHookInstalled)
            harness.call([] {
                SetMouseHook(app.hwndMain, FALSE);
                app.fHookInstalled = 0;
            });
    }

    // Another program's window at a screen rectangle (outer size), shown and painted.
    HWND other_window(RECT rc, const std::string& title = "Other", DWORD style = WS_POPUP) {
        HWND hwnd;
        int index = static_cast<int>(other_count_++);
        harness.call([&] {
            WNDCLASS wc{};
            if (!GetClassInfo(HINSTANCE(), "OtherProgram", &wc)) {
                wc.lpfnWndProc = other_program_proc;
                wc.cbWndExtra = 2;
                wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
                wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
                wc.lpszClassName = "OtherProgram";
                RegisterClass(&wc);
            }
            hwnd = CreateWindow("OtherProgram", title.c_str(), style, rc.left, rc.top,
                                rc.right - rc.left, rc.bottom - rc.top, HWND(), HMENU(), HINSTANCE(),
                                nullptr);
            SetWindowWord(hwnd, 0, static_cast<WORD>(index));
            ShowWindow(hwnd, SW_SHOWNORMAL);
            UpdateWindow(hwnd);
        });
        return hwnd;
    }

    // Sends a command as the menu would; dialogs it opens stay open for the test.
    void command(WORD id) {
        harness.call([id] { PostMessage(app.hwndMain, WM_COMMAND, id, 0L); });
    }

    Picture screen() {
        auto& desktop = harness.desktop();
        return Picture{desktop.screen_width(), desktop.screen_height(), desktop.framebuffer()};
    }

    // The pixels of a bitmap, read on the program's thread.
    Picture bitmap(HBITMAP hbm) {
        Picture p;
        harness.call([&] {
            BITMAP bm{};
            if (!hbm || !GetObject(hbm, sizeof bm, &bm)) return;
            p.width = bm.bmWidth;
            p.height = bm.bmHeight;
            std::vector<uint8_t> bytes(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
            GetBitmapBits(hbm, static_cast<LONG>(bytes.size()), bytes.data());
            p.pixels.resize(static_cast<size_t>(p.width) * p.height);
            for (int y = 0; y < p.height; ++y)
                std::memcpy(&p.pixels[static_cast<size_t>(y) * p.width],
                            bytes.data() + static_cast<size_t>(y) * bm.bmWidthBytes,
                            static_cast<size_t>(p.width) * 4);
        });
        return p;
    }

    Picture captured() { return bitmap(app.hbmCapture); }

    // The right button as the driver's global observer sees it.
    void right(Event::Kind kind, int x, int y) {
        Event e;
        e.kind = kind;
        e.pos = {x, y};
        e.button = MouseButton::Right;
        harness.desktop().inject(e);
        harness.run();
    }
    void right_down(int x, int y) { right(Event::Kind::ButtonDown, x, y); }
    void right_move(int x, int y) { right(Event::Kind::PointerMove, x, y); }
    void right_up(int x, int y) { right(Event::Kind::ButtonUp, x, y); }

    bool main_visible() {
        BOOL visible = FALSE;
        harness.call([&] { visible = IsWindowVisible(app.hwndMain); });
        return visible;
    }

private:
    size_t other_count_ = 0;
};

// Screen pixels that differ between two pictures of the whole screen, as a mask.
inline std::vector<bool> changed_pixels(const Picture& before, const Picture& after) {
    std::vector<bool> mask(before.pixels.size());
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = before.pixels[i] != after.pixels[i];
    return mask;
}

// Every changed pixel is the old one inverted, and the changed set is exactly `expected`.
inline ::testing::AssertionResult inverted_exactly(const Picture& before, const Picture& after,
                                                    const std::vector<bool>& expected) {
    for (size_t i = 0; i < expected.size(); ++i) {
        int x = static_cast<int>(i % before.width), y = static_cast<int>(i / before.width);
        uint32_t want = expected[i] ? before.pixels[i] ^ 0xFFFFFF : before.pixels[i];
        if (after.pixels[i] != want) {
            char text[128];
            std::snprintf(text, sizeof text, "pixel %d,%d is %06X, expected %06X (%s)", x, y,
                          after.pixels[i], want, expected[i] ? "inverted" : "as before");
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Marks a rectangle (clipped to the screen) in a screen-sized mask, flipping what is there.
inline void flip_rect(std::vector<bool>& mask, int screen_width, int screen_height, int left, int top,
                      int right, int bottom) {
    for (int y = std::max(top, 0); y < std::min(bottom, screen_height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, screen_width); ++x)
            mask[static_cast<size_t>(y) * screen_width + x] = !mask[static_cast<size_t>(y) * screen_width + x];
}


inline std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A capture test that runs in a folder of its own (the Save dialog opens on the current folder),
// removed afterwards with whatever a test mounted on it.
class InFolderTest : public CaptureTest {
protected:
    explicit InFolderTest(const char* name) : name_(name) {}
    void SetUp() override {
        std::string pattern = "/tmp/pictavo-" + std::string(name_) + "-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
        char here[4096];
        ASSERT_TRUE(getcwd(here, sizeof here));
        previous = here;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        CaptureTest::SetUp();
    }
    void TearDown() override {
        CaptureTest::TearDown();
        if (chdir(previous.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << previous;
        if (mounted) umount2(folder.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Types the name into the Save dialog's name box and presses Enter.
    void save_as(HWND dlg, const std::string& name) {
        harness.call([&] { SetDlgItemText(dlg, edt1, name.c_str()); });
        harness.key(VK_RETURN);
    }

    // The folder's entries, sorted.
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Saves over the folder's one file "name" (holding "old picture") on a disk too full for the
    // picture: the save is refused in a box, the old file stays and nothing else is left.
    void expect_refused_save_keeps_old_file(HWND dlg, const std::string& name) {
        save_as(dlg, name);
        if (harness.message_box() && harness.message_box()->text.find("already exists") != std::string::npos)
            harness.answer_message_box(IDYES);
        auto box = harness.message_box();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, "Could not save bitmap");
        EXPECT_EQ(box->caption, "SaveDIB error");
        harness.answer_message_box(IDOK);
        std::vector<uint8_t> old = read_file(folder + "/" + name);
        EXPECT_EQ(std::string(old.begin(), old.end()), "old picture");
        EXPECT_EQ(entries(), std::vector<std::string>{name}) << "no temporary file is left";
    }

    std::string folder, previous;
    bool mounted = false;

private:
    const char* name_;
};

}  // namespace pictavo_test
