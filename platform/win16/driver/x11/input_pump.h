// Turns X events into driver events: one handler per X event kind. Events that only concern the
// driver (exposures, pings, keyboard mapping changes) are handled here and produce nothing.
#pragma once

#include <chrono>
#include <deque>
#include <optional>

#include "driver.h"
#include "x11/connection.h"
#include "x11/pointer_control.h"
#include "x11/surfaces.h"
#include "x11/clipboard_server.h"

namespace win16::driver::x11 {

class InputPump {
public:
    InputPump(const Connection& connection, SurfaceTable& surfaces, PointerControl& pointer,
              ClipboardServer& clipboard);

    // Reads every X event that has arrived, without blocking.
    void drain();
    bool has_events() const { return !queue_.empty(); }
    std::optional<Event> next();

    // The driver's monotonic clock, in milliseconds.
    static uint64_t now_ms();

private:
    void dispatch(XEvent& event);
    void on_key(XKeyEvent& event, bool down);
    void on_button(const XButtonEvent& event, bool down);
    void on_motion(const XMotionEvent& event);
    void on_focus(const XFocusChangeEvent& event, bool in);
    void on_expose(const XExposeEvent& event);
    void on_configure(const XConfigureEvent& event);
    void on_property(const XPropertyEvent& event);
    void on_client_message(const XClientMessageEvent& event);
    void on_mapping(XMappingEvent& event);

    void emit(Event event);
    Event pointer_event(Event::Kind kind, Window window, int x_root, int y_root) const;
    Event global_button(Window window, int x_root, int y_root, GlobalPhase phase) const;
    bool leftover_of_observer(Window window) const;

    const Connection& connection_;
    SurfaceTable& surfaces_;
    PointerControl& pointer_;
    ClipboardServer& clipboard_;
    std::deque<Event> queue_;
};

}  // namespace win16::driver::x11
