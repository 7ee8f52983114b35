/*
 * Runs WinMain on a second thread that takes strict turns with the test's thread. Input methods
 * inject events into the virtual desktop and call resume_program, which sets program_turn_ and
 * blocks; when the program runs out of work, the driver's idle handler enters wait_for_turn,
 * clears program_turn_ and blocks in its place. The two share program_turn_, task_ and the end
 * flags through mutex_ and cv_. Window state, pixels and spied messages are read without a lock,
 * which holds only because the program stands still while the test runs.
 */
#include "testing/program_harness.h"

#include <unistd.h>

#include <atomic>
#include <cctype>

#include "internal/gdi_internal.h"
#include "kernel/kernel_internal.h"
#include "core/system.h"
#include "internal/user_internal.h"
#include "startup/instance_lock.h"
#include "user/dialogs/message_box.h"
#include "user/menus/menu_layout.h"
#include "user/user_state.h"
#include "user/window_internal.h"

namespace win16::testing {
namespace {

// Thrown from the idle handler to unwind WinMain when the harness goes away early. It has no
// std::exception base, so a handler for that type in the program does not swallow it.
struct Aborted {};

std::string unique_key() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side, the counter separates harnesses
    // in one process. Both are needed, as a lock already held in the same process also counts as
    // another copy.
    return "virtual-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

using driver::Event;
using K = Event::Kind;

Event pointer(K kind, int x, int y, driver::MouseButton b = driver::MouseButton::Left) {
    Event e;
    e.kind = kind;
    e.pos = {x, y};
    e.button = b;
    return e;
}

Event keyboard(K kind, int vk, unsigned modifiers, char32_t ch) {
    Event e;
    e.kind = kind;
    e.vk = vk;
    e.modifiers = modifiers;
    e.ch = ch;
    return e;
}

}  // namespace

ProgramHarness::ProgramHarness(ProgramOptions options) : options_(std::move(options)) {
    if (options_.instance_key.empty()) options_.instance_key = unique_key();
    owned_desktop_ = std::make_unique<driver::VirtualDriver>(options_.width, options_.height, options_.depth);
    // The plain pointer stays valid while ownership moves to the layer and back, so the input and
    // pixel methods use it throughout.
    desktop_ = owned_desktop_.get();
}

ProgramHarness::~ProgramHarness() {
    if (thread_.joinable()) {
        if (!finished_) {
            // The program is blocked in wait_for_turn; giving it the turn with abort_ set makes it
            // throw there, and the thread can then end and be joined.
            abort_ = true;
            resume_program();
        }
        thread_.join();
    }
}

void ProgramHarness::start() {
    if (started_) return;
    started_ = true;
    if (options_.before_start) options_.before_start();
    // Set before the thread exists, so the program's first idle moment already hands the turn
    // back.
    desktop_->set_idle_handler([this] { wait_for_turn(); });
    thread_ = std::thread([this] { program_thread(); });
    resume_program();
}

void ProgramHarness::program_thread() {
    {
        std::unique_lock lock(mutex_);
        // The new thread holds still until start() gives it the first turn.
        cv_.wait(lock, [this] { return program_turn_; });
    }
    startup::InstanceLock instance_lock(options_.instance_key);
    // The layer owns the driver while it is up; the harness takes it back at the end.
    boot(std::unique_ptr<driver::Driver>(owned_desktop_.release()));
    try {
        HINSTANCE instance(static_cast<WORD>(1));
        HINSTANCE previous = instance_lock.another_copy_runs() ? HINSTANCE(static_cast<WORD>(1)) : HINSTANCE();
        char command_line[] = "";
        report_.code = WinMain(instance, previous, command_line, options_.show_command);
    } catch (const Aborted&) {
        // Marks a program that was cut off and did not return from WinMain by itself.
        report_.code = -1;
    }
    // The counts have to be taken before shutdown() clears away what the program left behind.
    report_.gdi_objects = gdi::live_object_count();
    report_.user_objects = user::live_window_count();
    report_.global_blocks = kernel::live_global_count();
    report_.windows = 0;
    // Foreign windows and the desktop itself are left out, as they are not the program's
    // leftovers.
    for (auto& [value, w] : user::state().windows) report_.windows += (!w->foreign && w->handle != user::state().desktop) ? 1 : 0;
    // Keep the desktop for the test to look at after the end.
    owned_desktop_.reset(static_cast<driver::VirtualDriver*>(sys().driver.release()));
    owned_desktop_->set_idle_handler(nullptr);
    sys().driver = std::make_unique<driver::VirtualDriver>(1, 1);
    shutdown();
    std::lock_guard lock(mutex_);
    // Both flags change under one lock, so a test that gets the turn back here also sees that the
    // program has ended.
    finished_ = true;
    program_turn_ = false;
    cv_.notify_all();
}

// Hands the turn to the test and sleeps until it comes back, then runs the task left by call(), if
// there is one.
void ProgramHarness::wait_for_turn() {
    std::unique_lock lock(mutex_);
    program_turn_ = false;
    cv_.notify_all();
    cv_.wait(lock, [this] { return program_turn_; });
    if (abort_) throw Aborted{};
    auto task = std::move(task_);
    // A moved-from std::function may still hold something, so it is emptied to keep the task from
    // running twice.
    task_ = nullptr;
    // The task may itself wait for input, for instance in a modal loop, and come back into this
    // method; with the mutex still held that would deadlock.
    lock.unlock();
    // The program goes on from here until it waits again, which hands the turn back.
    if (task) task();
}

// Returns when the program next waits, which can be inside the code itself if it opens something
// modal. Anything the code captures by reference must therefore outlive the code, not just this
// call.
void ProgramHarness::call(std::function<void()> code) {
    if (finished_ || !started_) return;
    {
        std::lock_guard lock(mutex_);
        task_ = std::move(code);
    }
    resume_program();
}

void ProgramHarness::resume_program() {
    std::unique_lock lock(mutex_);
    // After the end nobody would clear program_turn_ again, so waiting for it would never finish.
    // For the same reason start() must come before any input.
    if (finished_) return;
    program_turn_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return !program_turn_; });
}

void ProgramHarness::run() { resume_program(); }

void ProgramHarness::move_to(int x, int y) {
    desktop_->inject(pointer(K::PointerMove, x, y));
    run();
}

void ProgramHarness::press(int x, int y, driver::MouseButton b) {
    // The move is queued ahead of the button, so the program finds the pointer in place when the
    // press arrives.
    desktop_->inject(pointer(K::PointerMove, x, y));
    desktop_->inject(pointer(K::ButtonDown, x, y, b));
    run();
}

void ProgramHarness::release(int x, int y, driver::MouseButton b) {
    desktop_->inject(pointer(K::ButtonUp, x, y, b));
    run();
}

void ProgramHarness::wheel(int x, int y, int notches, bool sideways, unsigned modifiers) {
    desktop_->inject(pointer(K::PointerMove, x, y));
    driver::Event e = pointer(K::Wheel, x, y);
    (sideways ? e.wheel_x : e.wheel_y) = notches;
    e.modifiers = modifiers;
    desktop_->inject(e);
    run();
}

// Takes two turns: the program deals with the press until it waits again, and only then gets the
// release. quick_click queues both for a single turn.
void ProgramHarness::click(int x, int y, driver::MouseButton b) {
    press(x, y, b);
    release(x, y, b);
}

void ProgramHarness::quick_click(int x, int y, driver::MouseButton b) {
    desktop_->inject(pointer(K::PointerMove, x, y));
    desktop_->inject(pointer(K::ButtonDown, x, y, b));
    desktop_->inject(pointer(K::ButtonUp, x, y, b));
    run();
}

void ProgramHarness::window_manager_close(HWND hwnd) {
    Event e;
    e.kind = K::CloseRequest;
    // The request names a surface, not a window handle, so it is meant for windows that have a
    // surface of their own.
    e.surface = surface_of(hwnd);
    desktop_->inject(e);
    run();
}

driver::SurfaceId ProgramHarness::surface_of(HWND hwnd) const {
    user::Window* w = user::window(hwnd);
    return w ? w->surface : 0;
}

void ProgramHarness::key_down(int vk, unsigned modifiers, char32_t ch) {
    desktop_->inject(keyboard(K::KeyDown, vk, modifiers, ch));
    run();
}

void ProgramHarness::key_up(int vk, unsigned modifiers) {
    desktop_->inject(keyboard(K::KeyUp, vk, modifiers, 0));
    run();
}

void ProgramHarness::key(int vk, unsigned modifiers, char32_t ch) {
    // Fills in the character a plain key would type: 'A' gives 'a', or 'A' with Shift. With
    // Control or Alt, or for keys such as the arrows, it stays 0 unless the caller passes one.
    if (!ch && !(modifiers & (driver::ModControl | driver::ModAlt))) {
        if (vk >= 'A' && vk <= 'Z') ch = (modifiers & driver::ModShift) ? vk : std::tolower(vk);
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE) ch = static_cast<char32_t>(vk);
    }
    key_down(vk, modifiers, ch);
    key_up(vk, modifiers);
}

void ProgramHarness::alt_key(int vk) {
    key_down(VK_MENU, driver::ModAlt);
    char32_t ch = (vk >= 'A' && vk <= 'Z') ? std::tolower(vk) : 0;
    key_down(vk, driver::ModAlt, ch);
    key_up(vk, driver::ModAlt);
    // Alt is no longer held at its own release, so no modifier goes with it.
    key_up(VK_MENU, 0);
}

// Each byte becomes one key press and release, and the character is passed along explicitly. 'b'
// and 'B' share a key code and differ in the Shift flag; no separate Shift key event is sent.
// Punctuation other than '-' has key code 0 and counts by its character alone.
void ProgramHarness::type_text(const std::string& text) {
    for (char c : text) {
        int vk = std::toupper(static_cast<unsigned char>(c));
        if (c >= '0' && c <= '9') vk = c;
        else if (c == ' ') vk = VK_SPACE;
        else if (c == '-') vk = 0xBD;
        else if (!std::isalpha(static_cast<unsigned char>(c))) vk = 0;
        unsigned mods = std::isupper(static_cast<unsigned char>(c)) ? static_cast<unsigned>(driver::ModShift) : 0u;
        key_down(vk, mods, static_cast<unsigned char>(c));
        key_up(vk, mods);
    }
}

void ProgramHarness::advance_clock(uint64_t ms) {
    // The clock moves while the program stands still; the turn that follows lets it act on the new
    // time.
    desktop_->advance_clock(ms);
    run();
}

std::vector<HWND> ProgramHarness::top_level_windows() const {
    std::vector<HWND> out;
    // After the end the layer is down and there is no desktop window to ask.
    if (finished_) return out;
    for (HWND top : user::window(user::state().desktop)->children)
        if (user::Window* w = user::window(top); w && w->visible()) out.push_back(top);
    return out;
}

HWND ProgramHarness::find_top_level(const std::string& title) const {
    for (HWND h : top_level_windows())
        if (user::window(h)->text == title) return h;
    return HWND();
}

std::optional<MessageBoxView> ProgramHarness::message_box() const {
    // Windows come top first, so with nested boxes the topmost is reported.
    for (HWND h : top_level_windows()) {
        if (user::MessageBoxState* mb = user::message_box_state(h)) {
            MessageBoxView view{h, mb->text, mb->caption, mb->type, {}};
            for (auto& b : mb->buttons) view.buttons.push_back(b.label);
            return view;
        }
    }
    return std::nullopt;
}

void ProgramHarness::answer_message_box(int id) {
    auto view = message_box();
    if (!view) return;
    user::MessageBoxState* mb = user::message_box_state(view->hwnd);
    for (auto& b : mb->buttons) {
        if (b.id != id) continue;
        // The button's rectangle is in client coordinates, so its centre is converted before the
        // click: edges 10 and 86 give 48 from the client's left. An id that no button has does
        // nothing.
        POINT p{static_cast<int16_t>((b.rect.left + b.rect.right) / 2), static_cast<int16_t>((b.rect.top + b.rect.bottom) / 2)};
        ClientToScreen(view->hwnd, &p);
        click(p.x, p.y);
        return;
    }
}

std::optional<POINT> ProgramHarness::menu_bar_item_point(HWND hwnd, const std::string& text) const {
    user::Window* w = user::window(hwnd);
    if (!w || !w->menu) return std::nullopt;
    // Laid out first so that the item rectangles read below are current. They count from the
    // window's origin: with the window at x 100, an item from 8 to 40 has its centre at 124.
    user::layout_menu_bar(*w);
    user::Menu* m = user::menu(w->menu);
    Point o = user::window_origin_on_screen(*w);
    for (auto& item : m->items)
        if (item.text == text)
            return POINT{static_cast<int16_t>(o.x + (item.rect.left + item.rect.right) / 2),
                         static_cast<int16_t>(o.y + (item.rect.top + item.rect.bottom) / 2)};
    return std::nullopt;
}

std::vector<HWND> ProgramHarness::open_popup_menus() const {
    std::vector<HWND> out;
    for (HWND h : top_level_windows())
        if (user::Window* w = user::window(h); w->cls && w->cls->name == "#32768") out.push_back(h);
    return out;
}

// Looks through the popups top first, so when two hold the same text the upper one wins. The text
// must match exactly, including any '&'.
std::optional<POINT> ProgramHarness::open_menu_item_point(const std::string& text) const {
    for (HWND h : open_popup_menus()) {
        user::Window* w = user::window(h);
        user::Menu* m = user::menu(w->popup_menu);
        if (!m) continue;
        Point o = user::window_origin_on_screen(*w);
        for (auto& item : m->items)
            if (item.text == text)
                return POINT{static_cast<int16_t>(o.x + (item.rect.left + item.rect.right) / 2),
                             static_cast<int16_t>(o.y + (item.rect.top + item.rect.bottom) / 2)};
    }
    return std::nullopt;
}

void ProgramHarness::click_menu(HWND hwnd, const std::vector<std::string>& path) {
    for (size_t i = 0; i < path.size(); ++i) {
        // Each click gives the program a turn to open the next popup before that popup is
        // searched. A missing item ends the walk quietly, leaving open what was opened so far.
        auto p = i == 0 ? menu_bar_item_point(hwnd, path[i]) : open_menu_item_point(path[i]);
        if (!p) return;
        click(p->x, p->y);
    }
}

uint32_t ProgramHarness::pixel(int x, int y) const {
    // Points off the screen read as 0, the same as black, so a saved area that reaches past the
    // edge is filled with black there.
    if (x < 0 || y < 0 || x >= desktop_->screen_width() || y >= desktop_->screen_height()) return 0;
    return desktop_->framebuffer()[static_cast<size_t>(y) * desktop_->screen_width() + x];
}

bool ProgramHarness::save_png(const std::string& path) const {
    return write_png(path, desktop_->framebuffer().data(), desktop_->screen_width(), desktop_->screen_height());
}

bool ProgramHarness::save_png(const std::string& path, const RECT& area) const {
    int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return false;
    std::vector<uint32_t> part(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) part[static_cast<size_t>(y) * w + x] = pixel(area.left + x, area.top + y);
    return write_png(path, part.data(), w, h);
}

// Reads 0 after the end; what the program left behind is in exit_report().
size_t ProgramHarness::gdi_object_count() const { return finished_ ? 0 : gdi::live_object_count(); }

void ProgramHarness::start_spying() {
    spied_.clear();
    // The spy runs on the program's thread and adds to spied_ without a lock, relying on the turns
    // to keep the test out meanwhile.
    user::state().spy = [this](HWND h, UINT m, WPARAM w, LPARAM l) { spied_.push_back({h, m, w, l}); };
}

std::vector<SpiedMessage> ProgramHarness::take_spied() {
    auto out = std::move(spied_);
    // A moved-from vector has no guaranteed content, so it is cleared. The spy stays in place and
    // goes on collecting for the next call.
    spied_.clear();
    return out;
}

}  // namespace win16::testing
