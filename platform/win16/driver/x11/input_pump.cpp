#include "x11/input_pump.h"

#include <array>

#include "x11/keymap.h"

namespace win16::driver::x11 {

namespace {

// What the platform calls WM_RBUTTONDOWN, WM_MOUSEMOVE and WM_RBUTTONUP: the observer's phases.

unsigned modifiers_of(unsigned int state) {
    unsigned modifiers = 0;
    if (state & ShiftMask) modifiers |= ModShift;
    if (state & ControlMask) modifiers |= ModControl;
    if (state & Mod1Mask) modifiers |= ModAlt;
    return modifiers;
}

std::optional<MouseButton> button_of(unsigned int button) {
    switch (button) {
        case Button1: return MouseButton::Left;
        case Button2: return MouseButton::Middle;
        case Button3: return MouseButton::Right;
        default: return std::nullopt;  // wheel and extra buttons: the platform has none
    }
}

// The core protocol reports a wheel notch as a click of buttons 4 and 5 (up, down) or 6 and 7
// (left, right, on wheels that tilt).
std::optional<Point> wheel_notch_of(unsigned int button) {
    switch (button) {
        case Button4: return Point{0, -1};
        case Button5: return Point{0, 1};
        case 6: return Point{-1, 0};
        case 7: return Point{1, 0};
        default: return std::nullopt;
    }
}

}  // namespace

InputPump::InputPump(const Connection& connection, SurfaceTable& surfaces, PointerControl& pointer,
                     ClipboardServer& clipboard)
    : connection_(connection), surfaces_(surfaces), pointer_(pointer), clipboard_(clipboard) {
    // Held keys repeat as presses only, as on the platform, not as release-press pairs.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(connection.display(), True, &supported);
}

uint64_t InputPump::now_ms() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void InputPump::drain() {
    Display* display = connection_.display();
    while (XPending(display) > 0) {
        XEvent event{};
        XNextEvent(display, &event);
        dispatch(event);
    }
}

std::optional<Event> InputPump::next() {
    if (queue_.empty()) return std::nullopt;
    Event event = queue_.front();
    queue_.pop_front();
    return event;
}

void InputPump::dispatch(XEvent& event) {
    if (clipboard_.handle(event)) return;  // selection requests and INCR progress
    switch (event.type) {
        case KeyPress: on_key(event.xkey, true); break;
        case KeyRelease: on_key(event.xkey, false); break;
        case ButtonPress: on_button(event.xbutton, true); break;
        case ButtonRelease: on_button(event.xbutton, false); break;
        case MotionNotify: on_motion(event.xmotion); break;
        case kFocusInEvent: on_focus(event.xfocus, true); break;
        case kFocusOutEvent: on_focus(event.xfocus, false); break;
        case Expose: on_expose(event.xexpose); break;
        case ConfigureNotify: on_configure(event.xconfigure); break;
        case PropertyNotify: on_property(event.xproperty); break;
        case ClientMessage: on_client_message(event.xclient); break;
        case MappingNotify: on_mapping(event.xmapping); break;
        default: break;  // map, unmap, reparent, destroy: nothing for win16
    }
}

void InputPump::emit(Event event) {
    event.time_ms = now_ms();
    queue_.push_back(event);
}

Event InputPump::pointer_event(Event::Kind kind, Window window, int x_root, int y_root) const {
    Event event;
    event.kind = kind;
    event.surface = surfaces_.id_of(window);
    event.pos = Point{x_root, y_root};
    return event;
}

Event InputPump::global_button(Window window, int x_root, int y_root, GlobalPhase phase) const {
    Event event = pointer_event(Event::Kind::GlobalButton, window, x_root, y_root);
    event.button = MouseButton::Right;
    event.phase = phase;
    return event;
}

bool InputPump::leftover_of_observer(Window window) const {
    // Pointer events on the root (or the feedback overlay standing in for it) come only from our
    // grabs; with none held, they are what is left of an observer that was turned off meanwhile.
    return surfaces_.id_of(window) == 0 && !pointer_.grabbed() && !pointer_.observing();
}

void InputPump::on_key(XKeyEvent& event, bool down) {
    std::array<char, 16> text{};
    KeySym typed = NoSymbol;
    const int length = XLookupString(&event, text.data(), static_cast<int>(text.size()), &typed, nullptr);
    const KeySym unshifted = XLookupKeysym(&event, 0);
    Event result;
    result.kind = down ? Event::Kind::KeyDown : Event::Kind::KeyUp;
    result.surface = surfaces_.id_of(event.window);
    result.vk = virtual_key_for(typed, unshifted);
    const char32_t typed_char = character_for(typed, text.data(), length);
    // A key with neither a code nor a character means nothing to the platform; one that only
    // types a character (é on a French keyboard) still goes down and up.
    if (result.vk == 0 && typed_char == 0) return;
    result.ch = down ? typed_char : 0;
    result.modifiers = modifiers_of(event.state);
    result.pos = Point{event.x_root, event.y_root};
    emit(result);
}

void InputPump::on_button(const XButtonEvent& event, bool down) {
    if (event.button == Button3 && down && pointer_.catch_press(event.time)) {
        // Our passive grab caught this press, wherever it was; the pointer waits for win16's
        // decision (decide_global_button).
        emit(global_button(event.window, event.x_root, event.y_root, GlobalPhase::Press));
        return;
    }
    if (event.button == Button3 && !down && pointer_.observed_press_active()) {
        pointer_.end_observed_press();
        emit(global_button(event.window, event.x_root, event.y_root, GlobalPhase::Release));
        return;
    }
    if (pointer_.observed_press_active() || leftover_of_observer(event.window)) return;
    if (const auto notch = wheel_notch_of(event.button)) {
        if (!down) return;  // a notch is a press and its release at once
        Event result = pointer_event(Event::Kind::Wheel, event.window, event.x_root, event.y_root);
        result.wheel_x = notch->x;
        result.wheel_y = notch->y;
        result.modifiers = modifiers_of(event.state);
        emit(result);
        return;
    }
    const auto button = button_of(event.button);
    if (!button) return;
    Event result = pointer_event(down ? Event::Kind::ButtonDown : Event::Kind::ButtonUp,
                                 event.window, event.x_root, event.y_root);
    result.button = *button;
    result.modifiers = modifiers_of(event.state);
    emit(result);
}

void InputPump::on_motion(const XMotionEvent& event) {
    if (pointer_.observed_press_active()) {
        emit(global_button(event.window, event.x_root, event.y_root, GlobalPhase::Move));
        return;
    }
    if (leftover_of_observer(event.window)) return;
    Event result = pointer_event(Event::Kind::PointerMove, event.window, event.x_root, event.y_root);
    result.modifiers = modifiers_of(event.state);
    emit(result);
}

void InputPump::on_focus(const XFocusChangeEvent& event, bool in) {
    // Grabs by the window manager (Alt+Tab and the like) and moves inside our window tree do not
    // change which window has the keyboard.
    if (event.mode == NotifyGrab || event.mode == NotifyUngrab) return;
    if (event.detail == NotifyPointer || event.detail == NotifyInferior) return;
    const SurfaceId surface = surfaces_.id_of(event.window);
    if (surface == 0) return;
    Event result;
    result.kind = in ? Event::Kind::FocusIn : Event::Kind::FocusOut;
    result.surface = surface;
    emit(result);
}

void InputPump::on_expose(const XExposeEvent& event) {
    surfaces_.repaint(event.window,
                      Rect{event.x, event.y, event.x + event.width, event.y + event.height});
}

void InputPump::on_configure(const XConfigureEvent& event) {
    const auto change = surfaces_.configured(event);
    if (!change) return;
    Event result;
    result.kind = change->resized ? Event::Kind::Resized : Event::Kind::Moved;
    result.surface = surfaces_.id_of(event.window);
    result.pos = Point{change->outer.left, change->outer.top};
    result.rect = change->outer;
    emit(result);
}

void InputPump::on_property(const XPropertyEvent& event) {
    const auto iconic = surfaces_.iconic_changed(event);
    if (!iconic) return;
    Event result;
    result.kind = *iconic ? Event::Kind::Minimized : Event::Kind::Restored;
    result.surface = surfaces_.id_of(event.window);
    emit(result);
}

void InputPump::on_client_message(const XClientMessageEvent& event) {
    const Atoms& atoms = connection_.atoms();
    if (event.message_type != atoms.wm_protocols || event.format != 32) return;
    const auto protocol = static_cast<Atom>(event.data.l[0]);
    const SurfaceId surface = surfaces_.id_of(event.window);
    if (surface == 0) return;
    if (protocol == atoms.wm_delete_window) {
        Event result;
        result.kind = Event::Kind::CloseRequest;
        result.surface = surface;
        emit(result);
    } else if (protocol == atoms.net_wm_ping) {
        // Answer the window manager's "are you alive?" by returning the message to the root.
        XEvent reply{};
        reply.xclient = event;
        reply.xclient.window = connection_.root();
        XSendEvent(connection_.display(), connection_.root(), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &reply);
        XFlush(connection_.display());
    }
}

void InputPump::on_mapping(XMappingEvent& event) {
    if (event.request == MappingKeyboard || event.request == MappingModifier)
        XRefreshKeyboardMapping(&event);
}

}  // namespace win16::driver::x11
