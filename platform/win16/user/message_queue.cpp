// The message queue: posted messages and input first, then WM_TIMER when a timer is due, then
// WM_PAINT when nothing else waits. One thread; sent messages call the procedure directly.
#include <algorithm>

#include "core/system.h"
#include "internal/user_internal.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// A window filter also lets through messages for the window's children. A range of 0 to 0 means no
// limit.
bool matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// Takes the oldest match and leaves those it skips in order. Without remove, the same message is
// found again next time.
bool take_from(std::deque<MSG>& queue, MSG& out, HWND filter, UINT lo, UINT hi, bool remove) {
    auto it = std::find_if(queue.begin(), queue.end(),
                           [&](const MSG& m) { return matches(m, filter, lo, hi); });
    if (it == queue.end()) return false;
    out = *it;
    if (remove) queue.erase(it);
    return true;
}

bool in_range(UINT message, UINT lo, UINT hi) {
    return (lo == 0 && hi == 0) || (message >= lo && message <= hi);
}

// Time and pointer position are stamped here: at posting for posted messages, at retrieval for
// timer, paint and quit messages.
MSG make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(now());
    m.pt = state().last_pointer;
    return m;
}

// Timer messages are not queued but made up when a due timer is found. The first due timer in the
// list wins, not the one overdue longest.
bool take_timer(MSG& out, HWND filter, UINT lo, UINT hi, bool remove) {
    if (!in_range(WM_TIMER, lo, hi)) return false;
    uint64_t t = now();
    for (Timer& timer : state().timers) {
        if (timer.due > t) continue;
        if (filter && timer.hwnd != filter && !IsChild(filter, timer.hwnd)) continue;
        out = make(timer.hwnd, WM_TIMER, static_cast<WPARAM>(timer.id),
                   reinterpret_cast<LPARAM>(timer.proc));
        // The next period counts from now, so missed periods merge into one message: with 100 ms,
        // due at 1000 and taken at 1350, the next is due at 1450. A look without removal leaves
        // the timer due.
        if (remove) timer.due = t + std::max<UINT>(timer.elapse, 1);
        return true;
    }
    return false;
}

// There is no remove flag, because nothing is stored: the message is made anew for as long as a
// window needs painting.
bool take_paint(MSG& out, HWND filter, UINT lo, UINT hi) {
    if (!in_range(WM_PAINT, lo, hi)) return false;
    HWND hwnd = find_window_to_paint();
    if (!hwnd || (filter && hwnd != filter && !IsChild(filter, hwnd))) return false;
    out = make(hwnd, WM_PAINT, 0, 0);
    return true;
}

// One look at everything that could be returned, in the platform's order.
bool take_message(MSG& out, HWND filter, UINT lo, UINT hi, bool remove) {
    auto& s = state();
    pump_driver();
    if (take_from(s.posted, out, filter, lo, hi, remove)) return true;
    // Comes after the posted messages, so those still reach the program before it quits, but ahead
    // of input. The window filter does not hold it back.
    if (s.quit_posted && in_range(WM_QUIT, lo, hi)) {
        out = make(HWND(), WM_QUIT, static_cast<WPARAM>(s.quit_code), 0);
        if (remove) s.quit_posted = false;
        return true;
    }
    if (take_from(s.input, out, filter, lo, hi, remove)) return true;
    if (take_timer(out, filter, lo, hi, remove)) return true;
    if (take_paint(out, filter, lo, hi)) return true;
    return false;
}

std::optional<uint64_t> next_timer_deadline() {
    std::optional<uint64_t> best;
    for (const Timer& t : state().timers)
        if (!best || t.due < *best) best = t.due;
    return best;
}

void wait_for_something() {
    flush_surfaces();
    sys().driver->wait(next_timer_deadline());
}

// Notes what a fruitless look saw, so that WaitMessage can tell new events from ones the program
// has already passed over.
void remember_look(uint64_t arrivals_seen) {
    auto& s = state();
    s.last_look = UserState::QueueLook{arrivals_seen, now(), static_cast<bool>(find_window_to_paint())};
}

bool new_since_last_look() {
    auto& s = state();
    const auto& look = s.last_look;
    if (s.arrivals != look.arrivals) return true;
    if (!look.paint && find_window_to_paint()) return true;
    uint64_t t = now();
    // A timer counts if it fell due after the look. With a look at 1000, one due at 990 is old
    // news, while one due at 1010 ends the wait once that time comes.
    return std::any_of(s.timers.begin(), s.timers.end(),
                       [&](const Timer& timer) { return timer.due <= t && timer.due > look.time; });
}

// The next time a timer falls due, leaving out those already due (the program has seen them).
std::optional<uint64_t> next_timer_deadline_after(uint64_t t) {
    std::optional<uint64_t> best;
    for (const Timer& timer : state().timers)
        if (timer.due > t && (!best || timer.due < *best)) best = timer.due;
    return best;
}

}  // namespace

uint64_t now() { return sys().driver->now_ms(); }

// Clears both stored queues. Timers are kept in their own list and are not touched here.
void remove_messages_for(HWND hwnd) {
    auto& s = state();
    auto gone = [&](const MSG& m) { return m.hwnd == hwnd; };
    std::erase_if(s.posted, gone);
    std::erase_if(s.input, gone);
}

// Calls the window procedure directly, for sent and dispatched messages alike. The procedure may
// destroy the window, so w is not used after the call.
LRESULT deliver(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = state();
    if (s.spy) s.spy(w.handle, message, wParam, lParam);
    WNDPROCFN proc = w.proc;
    ++s.send_depth;
    LRESULT result = proc ? proc(w.handle, message, wParam, lParam) : 0;
    --s.send_depth;
    return result;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT lo, UINT hi) {
    MSG m{};
    while (!take_message(m, hwnd, lo, hi, true)) wait_for_something();
    // GetMessagePos and GetMessageTime answer from this copy. PeekMessage sets it too, even when
    // it leaves the message in the queue.
    state().current = m;
    if (msg) *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT lo, UINT hi, UINT flags) {
    MSG m{};
    flush_surfaces();
    // Read before the look, so anything that arrives during it still counts as new and WaitMessage
    // does not sleep through it.
    const uint64_t queued_before = state().arrivals;
    if (!take_message(m, hwnd, lo, hi, (flags & PM_REMOVE) != 0)) {
        remember_look(queued_before);
        return FALSE;
    }
    state().current = m;
    if (msg) *msg = m;
    return TRUE;
}

// Waits for something new since the last PeekMessage that found nothing. A message the program
// left in the queue does not end the wait, so a peek-and-wait loop sleeps instead of spinning.
void WaitMessage() {
    for (;;) {
        pump_driver();
        if (new_since_last_look()) return;
        flush_surfaces();
        // Timers already due are left out, as their past deadline would keep the wait from
        // sleeping.
        sys().driver->wait(next_timer_deadline_after(now()));
    }
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted and the message is queued without one; a handle that names no
    // window is refused.
    if (hwnd && !window(hwnd)) return FALSE;
    state().posted.push_back(make(hwnd, message, wParam, lParam));
    // This count is how WaitMessage notices the message.
    ++state().arrivals;
    return TRUE;
}

// Runs the procedure before returning, ahead of anything queued. A missing window gives 0, the
// same as a procedure that answers 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = window(hwnd);
    if (!w) return 0;
    return deliver(*w, message, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROCFN proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

void PostQuitMessage(int code) {
    // Only a flag, not a queue entry: a second call before it is taken replaces the exit code and
    // does not add another WM_QUIT.
    state().quit_posted = true;
    state().quit_code = code;
    ++state().arrivals;
}

LONG DispatchMessage(const MSG FAR* msg) {
    if (!msg) return 0;
    // A timer with a callback goes to that function and bypasses the window procedure, so it also
    // works without a window.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(now()));
        return 0;
    }
    Window* w = window(msg->hwnd);
    if (!w) return 0;
    LRESULT r = deliver(*w, msg->message, msg->wParam, msg->lParam);
    // A paint message that the procedure left unanswered must not come back for ever.
    if (msg->message == WM_PAINT) {
        // The window is looked up again because its procedure may have destroyed it.
        if (Window* after = window(msg->hwnd); after && after->frame_pending) after->frame_pending = false;
    }
    return static_cast<LONG>(r);
}

DWORD GetMessagePos() {
    const MSG& m = state().current;
    return static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
}

LONG GetMessageTime() { return static_cast<LONG>(state().current.time); }
BOOL InSendMessage() { return FALSE; }
DWORD GetTickCount() { return static_cast<DWORD>(now()); }

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    auto& s = state();
    if (hwnd && !window(hwnd)) return 0;
    // The same window and id name an existing timer, which is replaced and restarted, even when
    // the table is full. Timers without a window never match here.
    auto it = std::find_if(s.timers.begin(), s.timers.end(),
                           [&](const Timer& t) { return hwnd && t.hwnd == hwnd && t.id == id; });
    if (!hwnd) {
        // A timer without a window gets a number of its own.
        UINT fresh = 1;
        // Takes the lowest free number: with 1 and 3 in use, the new timer gets 2.
        while (std::any_of(s.timers.begin(), s.timers.end(),
                           [&](const Timer& t) { return !t.hwnd && t.id == fresh; }))
            ++fresh;
        id = fresh;
    }
    // The platform's timers are a small shared resource.
    constexpr size_t kMaxTimers = 32;
    if (it == s.timers.end() && s.timers.size() >= kMaxTimers) return 0;
    // An interval of 0 becomes 1 ms, so a timer is never due again at the moment it is set.
    Timer t{hwnd, id, std::max<UINT>(elapse, 1), now() + std::max<UINT>(elapse, 1), proc};
    if (it != s.timers.end()) *it = t;
    else s.timers.push_back(t);
    // 0 means failure to the caller, so a timer with id 0 reports 1, though it is still stored
    // under 0.
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto& s = state();
    auto before = s.timers.size();
    std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    // A WM_TIMER already waiting for this timer goes with it.
    std::erase_if(s.posted, [&](const MSG& m) {
        return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id;
    });
    return s.timers.size() != before ? TRUE : FALSE;
}
