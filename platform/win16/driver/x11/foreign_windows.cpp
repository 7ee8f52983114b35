/*
 * Finds and describes the windows of other programs by asking the X server anew on each call, and
 * passes activation on to them. Lookups by point walk down from the root; client_of goes from a
 * frame down to the program's window, and top_level_of climbs the other way. Windows can vanish
 * between two requests, so queries run under error traps and report failure as an empty result or
 * 0. The state kept between calls is the hand-over: activate_next records the window it chose, and
 * active reports that window until the window manager or the focus says otherwise.
 */
#include "x11/foreign_windows.h"

#include <algorithm>

#include "x11/error_trap.h"
#include "x11/frame_extents.h"
#include "x11/properties.h"
#include "x11/text.h"

namespace win16::driver::x11 {

namespace {

constexpr int kMaxTreeDepth = 64;        // window trees are never that deep; a bound, not a limit
// Window managers put the client one or two levels below their frame; the search is bounded so
// that a program with hundreds of subwindows does not cost hundreds of round trips per lookup.
constexpr int kMaxClientSearchDepth = 3;
constexpr int kMaxClientSearchWindows = 128;
constexpr size_t kTitleBytesRead = 4 * kMaxTitleBytes;
constexpr size_t kMaxStackedClients = 4096;  // more than any desktop holds; a bound on what is read
constexpr size_t kMaxWindowTypes = 16;

// _NET_FRAME_EXTENTS and _GTK_FRAME_EXTENTS of a window; sane values only.
std::optional<FrameExtents> read_extents(Display* display, Window window, Atom property) {
    const auto values = read_longs(display, window, property, XA_CARDINAL, 4);
    if (!values) return std::nullopt;
    return frame_extents_from(*values);
}

struct Children {
    Window parent = 0;
    std::vector<Window> windows;  // bottom-most first, as the server stacks them
};

// Gives nullopt when the window is gone. The list belongs to Xlib, so it is copied and freed
// before the result is judged, which keeps the failure path from leaking it.
std::optional<Children> query_tree(Display* display, Window window) {
    ErrorTrap trap(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    const Status ok = XQueryTree(display, window, &root, &parent, &children, &count);
    Children result;
    if (ok && children) result.windows.assign(children, children + count);
    if (children) XFree(children);
    if (!ok || trap.failed()) return std::nullopt;
    result.parent = parent;
    return result;
}

std::string compound_text_to_utf8(Display* display, Atom compound_text, const std::string& bytes) {
    // Compound text without escape sequences is Latin-1; with them, Xlib converts.
    if (bytes.find('\x1b') == std::string::npos) return latin1_to_utf8(bytes, kMaxTitleBytes);
    // The property only borrows the bytes, so they must stay alive until the conversion is done;
    // the cast is needed because the field is not const.
    XTextProperty property{};
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    property.encoding = compound_text;
    property.format = 8;
    property.nitems = bytes.size();
    char** list = nullptr;
    int count = 0;
    std::string joined;
    // A positive result counts characters that could not be converted, and the list is still
    // usable then; only negative results are errors.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list) {
        // The text may hold several strings; they are joined without a separator.
        for (int i = 0; i < count; ++i) joined += list[i];
        XFreeStringList(list);
        return sanitize_utf8(joined, kMaxTitleBytes);
    }
    return sanitize_utf8(bytes, kMaxTitleBytes);
}

}  // namespace

ForeignWindows::ForeignWindows(const Connection& connection, const SurfaceTable& surfaces)
    : connection_(connection), surfaces_(surfaces) {}

// Lists the windows under a point from the root's child down to the deepest one, without the root.
// Over a framed program this may be frame, client, inner widget; over the bare desktop it is
// empty. Each level costs one round trip, and the point is translated from the root every time, so
// screen coordinates serve at all depths.
std::vector<Window> ForeignWindows::path_at(Point screen) {
    Display* display = connection_.display();
    std::vector<Window> path;
    ErrorTrap trap(display);
    Window parent = connection_.root();
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        int x = 0, y = 0;
        Window child = None;
        // A window that vanishes meanwhile ends the walk (the call fails; the trap takes the error).
        if (!XTranslateCoordinates(display, connection_.root(), parent, screen.x, screen.y, &x, &y,
                                   &child) ||
            child == None)
            break;
        path.push_back(child);
        parent = child;
    }
    return path;
}

// The walk goes from the outside in, so a window manager's frame around our window is passed over
// and the first window with a surface id decides. 0 means no surface of ours is there.
SurfaceId ForeignWindows::surface_at(Point screen) {
    for (Window window : path_at(screen))
        if (const SurfaceId id = surfaces_.id_of(window)) return id;
    return 0;
}

// Gives 0 for the bare desktop and when a window on the path is ours.
ForeignId ForeignWindows::at(Point screen) {
    const std::vector<Window> path = path_at(screen);
    if (path.empty()) return 0;
    if (std::any_of(path.begin(), path.end(), [this](Window w) { return is_ours(w); })) return 0;
    Display* display = connection_.display();
    // Window managers set WM_STATE on the client windows they manage, so the outermost window with
    // it is the program's own top window and not one of its inner widgets.
    for (Window window : path)
        if (has_property(display, window, connection_.atoms().wm_state)) return window;
    // The point is on the frame, not on the program's window: find the client inside it.
    return client_of(path.front());
}

// Searches depth first with a stack: for frame, container, client it checks depths 0, 1 and 2 and
// returns the client. When no window with WM_STATE turns up within the bounds, as without a window
// manager, the window passed in is the answer.
Window ForeignWindows::client_of(Window top_level) {
    Display* display = connection_.display();
    const Atom wm_state = connection_.atoms().wm_state;
    struct Pending {
        Window window;
        int depth;
    };
    std::vector<Pending> pending{{top_level, 0}};
    int visited = 0;
    while (!pending.empty() && visited < kMaxClientSearchWindows) {
        const Pending next = pending.back();
        pending.pop_back();
        ++visited;
        if (has_property(display, next.window, wm_state)) return next.window;
        // Windows at the greatest depth are still checked themselves; only their children are left
        // out.
        if (next.depth >= kMaxClientSearchDepth) continue;
        const auto children = query_tree(display, next.window);
        // A window that vanished ends only its own branch; the rest of the stack is still
        // searched.
        if (!children) continue;
        // Pushed bottom-most first, so the top-most child is searched first.
        for (Window child : children->windows) pending.push_back({child, next.depth + 1});
    }
    return top_level;
}

// Climbs until the parent is the root. If a window vanishes on the way, the last one reached is
// returned, so the result is not certain to exist any more.
Window ForeignWindows::top_level_of(Window window) {
    Window current = window;
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        const auto tree = query_tree(connection_.display(), current);
        if (!tree || tree->parent == 0 || tree->parent == connection_.root()) return current;
        current = tree->parent;
    }
    return current;
}

std::optional<Rect> ForeignWindows::window_rect(Window window, bool with_border) {
    Display* display = connection_.display();
    ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a frame, so the origin
    // is translated to the root. That origin lies inside the border.
    if (!XTranslateCoordinates(display, window, connection_.root(), 0, 0, &x, &y, &child) ||
        trap.failed())
        return std::nullopt;
    Rect r{x, y, x + attributes.width, y + attributes.height};
    // The border surrounds the inner area on all sides: {100, 50, 300, 150} with a border of 2
    // becomes {98, 48, 302, 152}.
    if (with_border) {
        const int b = attributes.border_width;
        r = Rect{r.left - b, r.top - b, r.right + b, r.bottom + b};
    }
    return r;
}

// Starts from the window's inner area and takes off the shadows: {100, 100, 500, 400} with 10 on
// each side leaves {110, 110, 490, 390}. That is the client area. The outer area is then taken
// from the first source that applies: the announced frame, the client area itself, or the
// top-level window.
std::optional<Rect> ForeignWindows::rect(ForeignId id, bool client_only) {
    const auto window = static_cast<Window>(id);
    if (window == 0) return std::nullopt;
    const auto inner = window_rect(window, false);
    if (!inner) return std::nullopt;
    Display* display = connection_.display();
    const Atoms& atoms = connection_.atoms();

    // Client-side decorations draw shadows inside the window: they are not part of it.
    const auto shadows = read_extents(display, window, atoms.gtk_frame_extents);
    Rect client = *inner;
    // Extents that cannot be taken off leave the full inner area instead of failing the call.
    if (shadows) client = shrunk_by(*inner, *shadows).value_or(*inner);
    if (client_only) return client;

    if (const auto frame = read_extents(display, window, atoms.net_frame_extents))
        return grown_by(client, *frame);
    // A window that draws its own shadows and announces no frame carries its decorations inside,
    // so the client area is already the outer one.
    if (shadows) return client;
    // Without any extents the frame is measured directly: the outermost window around this one,
    // border included. An unframed window is its own top level.
    const Window top = top_level_of(window);
    return window_rect(top, true);
}

// Prefers _NET_WM_NAME, but only when its type really is UTF-8; otherwise WM_NAME is converted
// according to its type, and an unknown type is treated as UTF-8 and sanitized. A window with
// neither name gives an empty string.
std::string ForeignWindows::title(ForeignId id) {
    const auto window = static_cast<Window>(id);
    if (window == 0) return {};
    Display* display = connection_.display();
    const Atoms& atoms = connection_.atoms();
    if (const auto name = read_text_property(display, window, atoms.net_wm_name, kTitleBytesRead);
        name && name->type == atoms.utf8_string)
        return sanitize_utf8(name->bytes, kMaxTitleBytes);
    const auto name = read_text_property(display, window, XA_WM_NAME, kTitleBytesRead);
    if (!name) return {};
    if (name->type == XA_STRING) return latin1_to_utf8(name->bytes, kMaxTitleBytes);
    if (name->type == atoms.compound_text) return compound_text_to_utf8(display, atoms.compound_text, name->bytes);
    return sanitize_utf8(name->bytes, kMaxTitleBytes);
}

// IsViewable needs the window and all its ancestors to be mapped, so a client inside an unmapped
// frame is not visible, while one merely covered by other windows is.
bool ForeignWindows::visible(ForeignId id) {
    const auto window = static_cast<Window>(id);
    if (window == 0) return false;
    Display* display = connection_.display();
    ErrorTrap trap(display);
    XWindowAttributes attributes{};
    const bool known = XGetWindowAttributes(display, window, &attributes);
    return known && !trap.failed() && attributes.map_state == IsViewable;
}

void ForeignWindows::request_activation(Window client) {
    Display* display = connection_.display();
    ErrorTrap trap(display);
    // EWMH window managers raise and activate on this request (source 2: a pager-like tool,
    // which focus-stealing prevention lets through).
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = client;
    request.xclient.message_type = connection_.atoms().net_active_window;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 2;
    request.xclient.data.l[1] = CurrentTime;
    // The message goes to the root with these two masks because that is where a window manager
    // listens; the target window is named only inside the event.
    XSendEvent(display, connection_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    // The result is not used; the call waits until the server has taken the request. The window
    // manager may act on it later.
    trap.failed();
}

// Raises the outermost window, since raising a framed client would only reorder it inside its
// frame. This part works without a window manager; the activation request that follows needs one.
void ForeignWindows::raise(ForeignId id) {
    const auto window = static_cast<Window>(id);
    if (window == 0 || is_ours(window)) return;
    Display* display = connection_.display();
    const Window top = top_level_of(window);
    {
        ErrorTrap trap(display);
        XRaiseWindow(display, top);
        trap.failed();
    }
    request_activation(window);
}

// A hidden window of ours does not count: active uses this to tell a real return to our program
// from a window manager that still names a window just hidden.
bool ForeignWindows::is_our_shown_window(Window window) const {
    const Surface* surface = surfaces_.find(surfaces_.id_of(window));
    return surface && surface->visible;
}

// Asks the window manager first and falls back to the input focus when the root has no
// _NET_ACTIVE_WINDOW. If A was handed activation and the property still names our hidden window, A
// is reported; once it names B, A is forgotten and B returned. The call can thus change the
// hand-over, and it gives 0 when one of our shown windows is active.
ForeignId ForeignWindows::active() {
    Display* display = connection_.display();
    // The hand-over stands while nobody else has had a say: the window manager has not yet seen
    // our window hide (it still names it, or none), or there is no window manager and the focus
    // went back to the root or the pointer.
    const auto handed = [this] { return handed_to_ && visible(handed_to_) ? handed_to_ : 0; };
    if (const auto active =
            read_longs(display, connection_.root(), connection_.atoms().net_active_window, XA_WINDOW, 1)) {
        const auto window = static_cast<Window>((*active)[0]);
        if (window != 0 && !is_ours(window)) {
            handed_to_ = 0;
            return window;
        }
        if (window != 0 && is_our_shown_window(window)) handed_to_ = 0;
        return handed();
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == connection_.root()) return handed();
    // The focus may be on an inner widget, so it is traced to the top level, except for a window
    // of ours: climbing from that could end at a frame that is no longer recognised as ours.
    const Window top = is_ours(focus) ? focus : top_level_of(focus);
    if (is_ours(top)) {
        if (is_our_shown_window(top)) handed_to_ = 0;
        return handed();
    }
    handed_to_ = 0;
    return client_of(top);
}

// A window without a type counts as an ordinary one. A list that names desktop or dock anywhere
// rules the window out, so activation does not land on a panel or the wallpaper.
bool ForeignWindows::takes_activation(Window client) {
    if (client == 0 || is_ours(client) || !visible(client)) return false;
    const Atoms& atoms = connection_.atoms();
    const auto types = read_long_list(connection_.display(), client, atoms.net_wm_window_type, XA_ATOM, kMaxWindowTypes);
    return !types || std::none_of(types->begin(), types->end(), [&](unsigned long type) {
        return type == atoms.net_wm_window_type_desktop || type == atoms.net_wm_window_type_dock;
    });
}

Window ForeignWindows::top_most_other() {
    Display* display = connection_.display();
    // The window manager's list of its clients, bottom-most first.
    if (const auto stacking = read_long_list(display, connection_.root(), connection_.atoms().net_client_list_stacking,
                                             XA_WINDOW, kMaxStackedClients)) {
        for (auto it = stacking->rbegin(); it != stacking->rend(); ++it)
            if (takes_activation(static_cast<Window>(*it))) return static_cast<Window>(*it);
        // The list exists but offers no candidate; that is the answer, and the window tree is not
        // tried.
        return 0;
    }
    // Without the list, the root's children stand in for it, also searched from the top down. They
    // may be frames, so the client inside is looked up before it is judged.
    const auto tree = query_tree(display, connection_.root());
    if (!tree) return 0;
    for (auto it = tree->windows.rbegin(); it != tree->windows.rend(); ++it) {
        if (is_ours(*it)) continue;
        XWindowAttributes attributes{};
        // A new trap for each window, because a trap stays failed after its first error: a shared
        // one would make a single vanished window rule out all those after it.
        ErrorTrap trap(display);
        // Menus and tooltips (override-redirect) are never activated.
        if (!XGetWindowAttributes(display, *it, &attributes) || trap.failed() ||
            attributes.map_state != IsViewable || attributes.override_redirect)
            continue;
        const Window client = client_of(*it);
        if (takes_activation(client)) return client;
    }
    return 0;
}

// Replaces any earlier hand-over, with 0 when there is no candidate. The message is sent only if
// the root carries _NET_ACTIVE_WINDOW; otherwise the choice is merely remembered for active.
ForeignId ForeignWindows::activate_next() {
    handed_to_ = top_most_other();
    activation_asked_ = handed_to_ && has_property(connection_.display(), connection_.root(),
                                                   connection_.atoms().net_active_window);
    if (activation_asked_) request_activation(handed_to_);
    // The caller may not send another request soon, so whatever is still queued goes out now.
    XFlush(connection_.display());
    return handed_to_;
}

}  // namespace win16::driver::x11
