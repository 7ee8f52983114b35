// Runs a program's WinMain in-process on the virtual desktop, with the test holding the other end.
// The program runs only while the test waits for it: every call that gives input resumes it and
// returns when it waits for input again, so a test reads windows, menus and pixels of a program
// that is standing still. No sleeps, no races.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/virtual/virtual_driver.h"
#include "win16.h"

namespace win16::testing {

struct ProgramOptions {
    int width = 640, height = 480, depth = 24;
    int show_command = SW_SHOWNORMAL;
    std::string instance_key;               // empty: unique to this harness
    std::function<void()> before_start;     // e.g. resetting the program's static state
};

// What was left when WinMain returned, read before the layer went down.
struct ExitReport {
    int code = 0;
    size_t gdi_objects = 0;
    size_t user_objects = 0;
    size_t global_blocks = 0;
    size_t windows = 0;
};

struct MessageBoxView {
    HWND hwnd;
    std::string text, caption;
    UINT type = 0;
    std::vector<std::string> buttons;
};

struct SpiedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class ProgramHarness {
public:
    explicit ProgramHarness(ProgramOptions options = {});
    ~ProgramHarness();
    ProgramHarness(const ProgramHarness&) = delete;
    ProgramHarness& operator=(const ProgramHarness&) = delete;

    // Runs WinMain until it first waits for input (or ends).
    void start();
    bool finished() const { return finished_; }
    const ExitReport& exit_report() const { return report_; }
    driver::VirtualDriver& desktop() { return *desktop_; }

    // --- input; each returns when the program waits again
    void run();                              // resume with nothing new
    void move_to(int x, int y);
    void press(int x, int y, driver::MouseButton b = driver::MouseButton::Left);
    void release(int x, int y, driver::MouseButton b = driver::MouseButton::Left);
    void click(int x, int y, driver::MouseButton b = driver::MouseButton::Left);
    // Press and release back to back, before the program sees either (xdotool's click, a tap).
    void quick_click(int x, int y, driver::MouseButton b = driver::MouseButton::Left);
    // The window manager's close (WM_DELETE_WINDOW on X) for a top-level window, shown or not.
    void window_manager_close(HWND hwnd);
    // Turns the mouse wheel by notches at a point: positive down, or to the right when sideways.
    void wheel(int x, int y, int notches, bool sideways = false, unsigned modifiers = 0);
    void key_down(int vk, unsigned modifiers = 0, char32_t ch = 0);
    void key_up(int vk, unsigned modifiers = 0);
    void key(int vk, unsigned modifiers = 0, char32_t ch = 0);  // down and up
    void alt_key(int vk);                    // Alt held, vk pressed, Alt released
    void type_text(const std::string& text);
    void advance_clock(uint64_t ms);
    // Runs code on the program's thread while it waits, as if a message had brought it there.
    void call(std::function<void()> code);

    // --- reading (only while the program stands still)
    std::vector<HWND> top_level_windows() const;    // visible ones, top first
    HWND find_top_level(const std::string& title) const;
    std::optional<MessageBoxView> message_box() const;
    void answer_message_box(int id);                 // clicks its button
    // The centre of a menu bar item (by its text, "&File") or of an item of an open popup.
    std::optional<POINT> menu_bar_item_point(HWND hwnd, const std::string& text) const;
    std::optional<POINT> open_menu_item_point(const std::string& text) const;
    std::vector<HWND> open_popup_menus() const;
    void click_menu(HWND hwnd, const std::vector<std::string>& path);  // bar item, then popup items
    uint32_t pixel(int x, int y) const;
    driver::SurfaceId surface_of(HWND hwnd) const;  // 0 for a child window or none
    bool save_png(const std::string& path) const;
    bool save_png(const std::string& path, const RECT& screen_area) const;  // a part of the screen
    size_t gdi_object_count() const;

    // Messages delivered to window procedures from now on.
    void start_spying();
    std::vector<SpiedMessage> take_spied();

private:
    void program_thread();
    void resume_program();   // test side: give the turn, wait for it back
    void wait_for_turn();    // program side, in the driver's idle handler

    ProgramOptions options_;
    std::unique_ptr<driver::VirtualDriver> owned_desktop_;
    driver::VirtualDriver* desktop_ = nullptr;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool program_turn_ = false;
    bool abort_ = false;
    bool finished_ = false;
    bool started_ = false;
    std::function<void()> task_;
    ExitReport report_;
    std::vector<SpiedMessage> spied_;
};

// Writes 0x00RRGGBB pixels as an RGB PNG; false on failure.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace win16::testing
