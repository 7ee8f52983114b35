#include "x11/display_driver.h"

#include "termination.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>
#include <utility>

#include "x11/make_driver.h"
#include "x11/xwayland.h"

namespace win16::driver {

std::unique_ptr<Driver> make_x11_driver(const char* display_name, std::string& error) {
    auto connection = x11::Connection::open(display_name, error);
    if (!connection) return nullptr;
    return std::make_unique<x11::X11DisplayDriver>(std::move(connection));
}

}  // namespace win16::driver

namespace win16::driver::x11 {
namespace {

std::optional<SwayWindows> native_windows(const Connection& connection) {
    if (!is_xwayland_session(connection)) return std::nullopt;
    auto ipc = SwayIpc::from_environment();
    if (!ipc) return std::nullopt;
    return SwayWindows(std::move(*ipc));
}

std::optional<SwayFloating> floating_windows(const Connection& connection) {
    if (!is_xwayland_session(connection)) return std::nullopt;
    auto ipc = SwayIpc::from_environment();
    if (!ipc) return std::nullopt;
    return SwayFloating(std::move(*ipc));
}

// Main windows and dialogs: the ones the window manager places.
bool is_placed_by_manager(const Surface& surface) {
    return surface.kind == SurfaceKind::Main || surface.kind == SurfaceKind::Dialog;
}

}  // namespace

X11DisplayDriver::X11DisplayDriver(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)),
      surfaces_(*connection_),
      reader_(*connection_),
      repaints_(*connection_, [this](unsigned long window) { return surfaces_.id_of(window) != 0; },
                [this](Rect rect, uint32_t* out) {
                    // A read from a Wayland compositor is a screenshot each: too dear for this.
                    return !reader_.reads_wayland_compositor() && reader_.read(rect, false, out);
                }),
      writer_(*connection_),
      overlay_(*connection_),
      foreign_(*connection_, surfaces_),
      native_(native_windows(*connection_)),
      floating_(floating_windows(*connection_)),
      pointer_(*connection_, surfaces_),
      clipboard_(*connection_),
      input_(*connection_, surfaces_, pointer_, clipboard_) {}

// Members go in reverse order: grabs are released before the windows go, and the windows before
// the connection closes.
X11DisplayDriver::~X11DisplayDriver() = default;

bool X11DisplayDriver::read_screen(Rect rect, bool with_cursor, uint32_t* out) {
    if (overlay_.shown()) {
        if (rect.empty()) return true;
        if (!out) return false;
        overlay_.read(rect, out);
        if (with_cursor) reader_.add_cursor(rect, out);
        return true;
    }
    repaints_.wait_for(rect);
    if (!reader_.read(rect, with_cursor, out)) return false;
    remember_read(rect, with_cursor, out);
    return true;
}

void X11DisplayDriver::remember_read(Rect rect, bool with_cursor, const uint32_t* pixels) {
    const size_t count = rect.empty() ? 0 : static_cast<size_t>(rect.width()) * static_cast<size_t>(rect.height());
    if (with_cursor || count == 0 || count > kMostRememberedPixels) {
        recent_read_.rect = Rect{};
        return;
    }
    recent_read_.rect = rect;
    recent_read_.pixels.assign(pixels, pixels + count);
}

bool X11DisplayDriver::write_screen(Rect rect, const uint32_t* pixels) {
    if (!pixels) return false;
    if (!overlay_.shown()) {
        const RecentRead worked_from = std::exchange(recent_read_, RecentRead{});
        // Should the overlay not come up, the feedback is drawn on the screen as it is.
        if (!start_feedback()) return writer_.write(rect, pixels);
        if (worked_from.rect == rect) overlay_.rebase(rect, worked_from.pixels.data());
    }
    return overlay_.write(rect, pixels);
}

bool X11DisplayDriver::start_feedback() {
    if (overlay_.shown()) return true;
    const Rect screen = connection_->screen_rect();
    std::vector<uint32_t> frozen;
    try {
        frozen.resize(static_cast<size_t>(screen.width()) * static_cast<size_t>(screen.height()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Through the reader, as any read of the screen: whatever source it reads from, the
    // frozen copy is what a capture would have read.
    repaints_.wait_for(screen);
    if (!reader_.read(screen, false, frozen.data())) return false;
    if (!overlay_.show(std::move(frozen))) return false;
    pointer_.stand_in(overlay_.window());
    return true;
}

void X11DisplayDriver::end_feedback_if_done() {
    if (waiting_for_press_ || !overlay_.shown() || !pointer_.free() || !overlay_.clean()) return;
    pointer_.stand_in(0);
    repaints_.uncovering(connection_->screen_rect(), overlay_.window(), true);
    overlay_.hide();
}

void X11DisplayDriver::cover_for_press() {
    if (waiting_for_press_ || overlay_.shown() || !pointer_.observing() || surfaces_.any_visible() ||
        !reader_.reads_wayland_compositor())
        return;
    waiting_for_press_ = start_feedback();
}

void X11DisplayDriver::stop_waiting_for_press() {
    if (!waiting_for_press_) return;
    waiting_for_press_ = false;
    end_feedback_if_done();
}

void X11DisplayDriver::set_global_mouse_observer(bool on) {
    pointer_.observe_right_button(on);
    if (!on) stop_waiting_for_press();
}

SurfaceId X11DisplayDriver::create_surface(SurfaceKind kind, Rect outer, SurfaceId owner,
                                           std::string_view title) {
    return surfaces_.create(kind, outer, owner, title);
}

void X11DisplayDriver::uncovering(SurfaceId id) {
    const Surface* surface = surfaces_.find(id);
    if (surface && surface->visible) {
        repaints_.uncovering(surface->outer, surface->window);
        reader_.screen_changed();
    }
}

void X11DisplayDriver::destroy_surface(SurfaceId id) {
    uncovering(id);
    if (floating_) floating_->forget(static_cast<uint32_t>(surfaces_.window_of(id)));
    surfaces_.destroy(id);
}

bool X11DisplayDriver::show_surface(SurfaceId id, bool visible) {
    if (visible) {
        waiting_for_press_ = false;
        end_feedback_if_done();
    }
    if (!visible) uncovering(id);
    else reader_.screen_changed();
    const Surface* surface = surfaces_.find(id);
    const bool placed = floating_ && surface && is_placed_by_manager(*surface);
    const bool was_visible = surface && surface->visible;
    const auto window = static_cast<uint32_t>(surface ? surface->window : 0);
    if (placed && !visible && was_visible) floating_->hiding(window);
    // A window that floated is mapped again with its size held, so that sway floats it at once
    // rather than tiling it first: a tiled size that reaches sway after the window floats again
    // would become its floating size.
    const bool refloat = placed && visible && !was_visible && floating_->floated(window);
    if (refloat) surfaces_.hold_size(id, true);
    const bool shown = surfaces_.show(id, visible);
    if (refloat) {
        if (shown) floating_->shown(window);
        surfaces_.hold_size(id, false);
    }
    // Covered once the program waits: a window hidden on the way to its end comes before the
    // watch's end, and is no selection.
    cover_due_ = shown && !visible;
    return shown;
}

bool X11DisplayDriver::move_surface(SurfaceId id, Rect outer) {
    uncovering(id);
    return surfaces_.move(id, outer);
}

bool X11DisplayDriver::minimize_surface(SurfaceId id) {
    if (!surfaces_.minimize(id)) return false;
    uncovering(id);
    return true;
}

ForeignId X11DisplayDriver::foreign_window_at(Point screen) {
    const FeedbackOverlay::LookThrough below(overlay_);
    if (native_)
        if (const ForeignId native = native_->at(screen)) return native;
    return foreign_.at(screen);
}

std::string X11DisplayDriver::foreign_title(ForeignId id) {
    if (SwayWindows::is_native(id)) return native_ ? native_->title(id) : std::string();
    return foreign_.title(id);
}

bool X11DisplayDriver::foreign_visible(ForeignId id) {
    if (SwayWindows::is_native(id)) return native_ && native_->visible(id);
    return foreign_.visible(id);
}

ForeignId X11DisplayDriver::active_foreign_window() {
    if (native_)
        if (const ForeignId native = native_->active()) return native;
    return foreign_.active();
}

void X11DisplayDriver::raise_foreign(ForeignId id) {
    if (SwayWindows::is_native(id)) {
        if (native_) native_->raise(id);
        reader_.screen_changed();
        return;
    }
    foreign_.raise(id);
    reader_.screen_changed();
    // The raised window draws what it had hidden behind others.
    if (auto rect = foreign_.rect(id, false)) repaints_.expect(*rect);
}

ForeignId X11DisplayDriver::activate_next_foreign() {
    const ForeignId next = foreign_.activate_next();
    if (!next) return 0;
    // The window manager redraws its frame as active.
    if (foreign_.activation_asked()) {
        const auto frame = foreign_.rect(next, false);
        const auto client = foreign_.rect(next, true);
        if (frame && client) repaints_.expect_frame_redraw(*frame, *client);
    }
    return next;
}

void X11DisplayDriver::set_surface_title(SurfaceId id, std::string_view title) {
    surfaces_.set_title(id, title);
}

bool X11DisplayDriver::present(SurfaceId id, PixelView buffer, Rect dirty) {
    return surfaces_.present(id, buffer, dirty);
}

std::optional<Rect> X11DisplayDriver::foreign_rect(ForeignId id, bool client_only) {
    if (SwayWindows::is_native(id)) return native_ ? native_->rect(id, client_only) : std::nullopt;
    return foreign_.rect(id, client_only);
}

void X11DisplayDriver::wait(std::optional<uint64_t> deadline_ms) {
    pointer_.settle();
    // The program waits (for a delay, or for nothing) with the feedback removed: the screen is
    // the user's again. Unless it waits for the first press of a selection.
    end_feedback_if_done();
    if (std::exchange(cover_due_, false)) cover_for_press();
    Display* display = connection_->display();
    for (;;) {
        input_.drain();  // also sends what is buffered
        if (input_.has_events()) return;
        const uint64_t now = now_ms();
        clipboard_.drop_silent(now);
        if (deadline_ms && now >= *deadline_ms) return;
        // A clipboard transfer that falls silent is given up even while win16 waits for nothing.
        std::optional<uint64_t> wake = deadline_ms;
        if (const auto transfer_due = clipboard_.next_deadline())
            wake = wake ? std::min(*wake, *transfer_due) : *transfer_due;
        int timeout = -1;
        if (wake) {
            const uint64_t left = *wake > now ? *wake - now : 0;
            timeout = left > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(left);
        }
        // Once the program is asked to end, look at the queue often: its loops must see it.
        if (termination_requested()) timeout = timeout < 0 ? 250 : std::min(timeout, 250);
        pollfd descriptors[2] = {{ConnectionNumber(display), POLLIN, 0}, {termination_fd(), POLLIN, 0}};
        const int ready = poll(descriptors, termination_fd() >= 0 ? 2 : 1, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (termination_fd() >= 0 && (descriptors[1].revents & POLLIN)) {
            char drained[64];
            while (read(termination_fd(), drained, sizeof drained) > 0) {
            }
            return;
        }
        if (ready == 0 && termination_requested()) return;
        // On data, loop: the events may all be ones the driver handles itself (exposures).
    }
}

std::optional<Event> X11DisplayDriver::next_event() {
    pointer_.settle();
    if (!input_.has_events()) input_.drain();
    std::optional<Event> event = input_.next();
    if (event && event->kind == Event::Kind::GlobalButton && event->phase == GlobalPhase::Press) {
        pointer_.press_handed_out();
        // The press came: the overlay now serves the selection, and goes once it is done.
        waiting_for_press_ = false;
    }
    return event;
}

bool X11DisplayDriver::grab_pointer(SurfaceId id, CursorShape shape, const CursorImage* custom) {
    // Taken at once: the frozen copy may wait for the screen to settle, and a click meanwhile
    // must be ours.
    const bool taken = pointer_.grab(id, shape, custom);
    // Taken while none of ours shows (the window picker): the feedback comes, and the grab goes
    // over to the overlay.
    if (taken && !surfaces_.any_visible()) start_feedback();
    return taken;
}

void X11DisplayDriver::release_pointer() {
    pointer_.release();
    end_feedback_if_done();
}

void X11DisplayDriver::decide_global_button(bool consume) {
    pointer_.decide(consume);
    if (!consume) return;
    // Drawn on while the press waited for this decision (the fixed frame): the press goes over
    // to the overlay now that it is ours.
    if (overlay_.shown()) pointer_.stand_in(overlay_.window());
    // A press taken while none of ours shows starts a selection on the screen.
    else if (!surfaces_.any_visible()) start_feedback();
}

void X11DisplayDriver::set_cursor(SurfaceId id, CursorShape shape, const CursorImage* custom) {
    pointer_.set_cursor(id, shape, custom);
}

void X11DisplayDriver::beep() {
    XBell(connection_->display(), 0);
    XFlush(connection_->display());
}

bool X11DisplayDriver::offer_clipboard(std::vector<uint8_t> png, std::vector<uint8_t> bmp) {
    return clipboard_.offer(std::move(png), std::move(bmp));
}

}  // namespace win16::driver::x11
