#include "x11/clipboard_server.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <utility>

#include "x11/error_trap.h"
#include "x11/clipboard_holder.h"
#include "x11/wayland_clipboard.h"
#include "x11/xwayland.h"

namespace win16::driver::x11 {

namespace {

uint64_t steady_ms() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Server times are 32-bit milliseconds that wrap after 49 days: compared by their difference.
bool earlier(Time a, Time b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) < 0;
}

void write_atoms(Display* display, Window window, Atom property, Atom type,
                 const std::vector<Atom>& atoms) {
    // Format-32 data goes to Xlib as C longs, whatever their size.
    const std::vector<long> values(atoms.begin(), atoms.end());
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}

struct PropertyOfWindow {
    Window window;
    Atom property;
};

Bool is_property_change(Display*, XEvent* event, XPointer arg) {
    const auto* wanted = reinterpret_cast<const PropertyOfWindow*>(arg);
    return event->type == PropertyNotify && event->xproperty.window == wanted->window &&
           event->xproperty.atom == wanted->property;
}

Bool is_clipboard_event(Display*, XEvent* event, XPointer) {
    return event->type == SelectionRequest || event->type == SelectionClear ||
           event->type == SelectionNotify || event->type == PropertyNotify;
}

size_t chunk_bytes_of(Display* display) {
    return chunk_bytes_for(XExtendedMaxRequestSize(display), XMaxRequestSize(display), ClipboardServer::kMaxChunkBytes);
}

Window create_owner_window(const Connection& connection) {
    // Never mapped: it only owns the selection and receives the requests.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = PropertyChangeMask;
    return XCreateWindow(connection.display(), connection.root(), -10, -10, 1, 1, 0, 0, InputOnly,
                         CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
}

}  // namespace

ClipboardAtoms ClipboardAtoms::intern(Display* display) {
    ClipboardAtoms atoms;
    const std::array<std::pair<const char*, Atom*>, 11> wanted{{
        {"CLIPBOARD", &atoms.clipboard},
        {"TARGETS", &atoms.targets},
        {"TIMESTAMP", &atoms.timestamp},
        {"MULTIPLE", &atoms.multiple},
        {"ATOM_PAIR", &atoms.atom_pair},
        {"INCR", &atoms.incr},
        {"image/png", &atoms.image_png},
        {"image/bmp", &atoms.image_bmp},
        {"CLIPBOARD_MANAGER", &atoms.clipboard_manager},
        {"SAVE_TARGETS", &atoms.save_targets},
        {"_PICTAVO_CLIPBOARD", &atoms.own_property},
    }};
    intern_atoms(display, wanted);
    return atoms;
}

ClipboardServer::ClipboardServer(const Connection& connection)
    : display_(connection.display()),
      atoms_(ClipboardAtoms::intern(display_)),
      window_(create_owner_window(connection)),
      transfers_(display_, atoms_.incr, chunk_bytes_of(display_)),
      wayland_session_(is_xwayland_session(connection)) {}

ClipboardServer::~ClipboardServer() {
    const bool still_ours =
        keep_after_exit_ && offer_ && XGetSelectionOwner(display_, atoms_.clipboard) == window_;
    if (still_ours) {
        // In a Wayland session the manager is XWayland's own: it says it took the data, but keeps
        // it only while our window lives. The compositor's bridge between the two clipboards
        // works only while an X window has the focus: it takes a new X owner's data over to
        // Wayland programs, and serves X programs from a Wayland owner, only then. So each kind
        // of program gets an owner of its own kind: wl-copy for Wayland ones, then our holder for
        // X ones. In this order: a new Wayland owner while an X window has the focus makes the
        // bridge the X owner, which would end a holder started before.
        if (wayland_session_ && offer_->png) keep_on_wayland_clipboard(*offer_->png);
        // The holder takes the clipboard over and, outside a Wayland session, asks a clipboard
        // manager to keep it: the program ends at once even when a manager is slow or never
        // answers (xfce4-clipman owns CLIPBOARD_MANAGER and stays silent for images). Should no
        // holder start, the manager is asked here, with a bounded wait.
        const bool held = start_clipboard_holder(DisplayString(display_), offer_->png, offer_->bmp,
                                                 wayland_session_ ? HolderAsksManager::No : HolderAsksManager::Yes);
        if (!held && !wayland_session_) hand_over_to_manager();
    }
    XDestroyWindow(display_, window_);
}

Time ClipboardServer::server_time() {
    // The server stamps every property change; an empty one on our own window asks for the time
    // without waiting for user input.
    XChangeProperty(display_, window_, atoms_.own_property, XA_INTEGER, 8, PropModeReplace, nullptr, 0);
    PropertyOfWindow wanted{window_, atoms_.own_property};
    XEvent event{};
    XIfEvent(display_, &event, is_property_change, reinterpret_cast<XPointer>(&wanted));
    return event.xproperty.time;
}

bool ClipboardServer::offer(std::vector<uint8_t> png, std::vector<uint8_t> bmp) {
    if (png.empty() && bmp.empty()) return false;
    const Time since = server_time();
    XSetSelectionOwner(display_, atoms_.clipboard, window_, since);
    if (XGetSelectionOwner(display_, atoms_.clipboard) != window_) {
        offer_.reset();
        return false;
    }
    auto share = [](std::vector<uint8_t>& bytes) -> ClipboardBytes {
        if (bytes.empty()) return nullptr;
        return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    };
    offer_ = Offer{share(png), share(bmp), since};
    return true;
}

bool ClipboardServer::handle(const XEvent& event) {
    switch (event.type) {
        case SelectionRequest:
            if (event.xselectionrequest.owner != window_) return false;
            on_request(event.xselectionrequest);
            return true;
        case SelectionClear:
            if (event.xselectionclear.window != window_) return false;
            on_clear(event.xselectionclear);
            return true;
        case SelectionNotify:
            // A clipboard manager's answer to SAVE_TARGETS, or a late one after we stopped waiting.
            if (is_manager_answer(event) && event.xselection.property != None) manager_took_data_ = true;
            return event.xselection.requestor == window_;
        case PropertyNotify:
            if (event.xproperty.window == window_) return true;  // our own time stamps
            return transfers_.on_property_event(event.xproperty, steady_ms());
        default:
            return false;
    }
}

void ClipboardServer::on_request(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display_;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;

    const RequestPlan plan = plan_request(atoms_, offer_ ? std::optional(offer_->facts()) : std::nullopt, request);
    if (!plan.reply) return;  // nobody to answer
    if (plan.serve && serve(request.requestor, request.target, plan.property, false))
        reply.xselection.property = plan.property;

    ErrorTrap trap(display_);  // the requestor may be gone already
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    trap.failed();
}

bool ClipboardServer::serve(Window requestor, Atom target, Atom property, bool inside_multiple) {
    if (!offer_) return false;
    ClipboardBytes data;
    switch (serving_for(atoms_, offer_->facts(), target, inside_multiple, transfers_.chunk_bytes())) {
    case Serving::Refuse: return false;
    case Serving::Targets: {
        ErrorTrap trap(display_);
        write_atoms(display_, requestor, property, XA_ATOM, offered_targets(atoms_, offer_->facts()));
        return !trap.failed();
    }
    case Serving::Timestamp: {
        ErrorTrap trap(display_);
        write_atoms(display_, requestor, property, XA_INTEGER, {offer_->since});
        return !trap.failed();
    }
    case Serving::Multiple: return serve_multiple(requestor, property);
    case Serving::IncrementalPng: return transfers_.start(requestor, property, target, offer_->png, steady_ms());
    case Serving::IncrementalBmp: return transfers_.start(requestor, property, target, offer_->bmp, steady_ms());
    case Serving::WholePng: data = offer_->png; break;
    case Serving::WholeBmp: data = offer_->bmp; break;
    }
    ErrorTrap trap(display_);
    XChangeProperty(display_, requestor, property, target, 8, PropModeReplace, data->data(),
                    static_cast<int>(data->size()));
    return !trap.failed();
}

bool ClipboardServer::serve_multiple(Window requestor, Atom property) {
    // The requestor's list of (target, property) pairs: read with a bound, checked, and written
    // back with None for each pair that could not be served.
    std::vector<Atom> pairs;
    Atom type = None;
    {
        ErrorTrap trap(display_);
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(display_, requestor, property, 0,
                                              static_cast<long>(kMaxMultiplePairs * 2), False,
                                              AnyPropertyType, &type, &format, &items, &remaining, &data);
        std::optional<std::vector<Atom>> read;
        if (status == Success && !trap.failed() && data) {
            // Format-32 data comes as an array of C longs, whatever their size.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            read = multiple_pairs(atoms_, type, format, std::span(values, format == 32 ? items : 0), remaining);
        }
        if (data) XFree(data);
        if (!read) return false;
        pairs = std::move(*read);
    }
    for (size_t i = 0; i < pairs.size(); i += 2) {
        if (pairs[i + 1] == None || !serve(requestor, pairs[i], pairs[i + 1], true))
            pairs[i + 1] = None;
    }
    ErrorTrap trap(display_);
    write_atoms(display_, requestor, property, type, pairs);
    return !trap.failed();
}

void ClipboardServer::on_clear(const XSelectionClearEvent& clear) {
    if (clear.selection != atoms_.clipboard || !offer_) return;
    // A clear from before our latest offer is about an earlier ownership.
    if (earlier(clear.time, offer_->since)) return;
    // Another program owns the clipboard now. Transfers already running keep their own share of
    // the data and finish.
    offer_.reset();
}

bool ClipboardServer::ask_manager_to_keep() {
    if (!offer_) return false;
    if (XGetSelectionOwner(display_, atoms_.clipboard) != window_) return false;
    if (XGetSelectionOwner(display_, atoms_.clipboard_manager) == None) return false;

    const Time time = server_time();
    std::vector<Atom> data_targets;
    if (offer_->png) data_targets.push_back(atoms_.image_png);
    if (offer_->bmp) data_targets.push_back(atoms_.image_bmp);
    write_atoms(display_, window_, atoms_.own_property, XA_ATOM, data_targets);
    XConvertSelection(display_, atoms_.clipboard_manager, atoms_.save_targets, atoms_.own_property,
                      window_, time);
    return true;
}

bool ClipboardServer::is_manager_answer(const XEvent& event) const {
    return event.type == SelectionNotify && event.xselection.requestor == window_ &&
           event.xselection.selection == atoms_.clipboard_manager;
}

bool ClipboardServer::hand_over_to_manager() {
    if (!ask_manager_to_keep()) return false;
    // The manager now asks us for the data like any requestor; keep serving until it says it is
    // done, or the patience runs out. Other events stay queued for nobody: the driver is ending.
    const uint64_t deadline = steady_ms() + kHandOverMs;
    const int fd = ConnectionNumber(display_);
    for (;;) {
        XEvent event{};
        while (XCheckIfEvent(display_, &event, is_clipboard_event, nullptr)) {
            if (is_manager_answer(event)) return event.xselection.property != None;
            handle(event);
        }
        const uint64_t now = steady_ms();
        transfers_.drop_silent(now);
        if (now >= deadline) return false;
        pollfd descriptor{fd, POLLIN, 0};
        const uint64_t left = deadline - now;
        if (poll(&descriptor, 1, static_cast<int>(std::min<uint64_t>(left, INT_MAX))) < 0 &&
            errno != EINTR)
            return false;
    }
}

}  // namespace win16::driver::x11
