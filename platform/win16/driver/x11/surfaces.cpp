/*
 * Maps surface ids to their X windows and server-side pixmaps, and windows back to ids so that an
 * X event can find its surface. Calls on an id change the window and the recorded state together;
 * repaint(), configured() and iconic_changed() start from an event instead. The pixmap is made by
 * the first present() and takes the size of the buffer, not that of the window. outer and iconic
 * are updated as soon as a change has been requested, so an event that merely confirms it is not
 * reported as news.
 */
#include "x11/surfaces.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>

#include "x11/error_trap.h"
#include "x11/outgoing_image.h"
#include "x11/properties.h"
#include "x11/text.h"

namespace win16::driver::x11 {

namespace {

constexpr long kSurfaceEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                                FocusChangeMask | PropertyChangeMask;

// The longest title we hand the window manager; win16 titles are far shorter.
constexpr size_t kMaxOwnTitleBytes = 4096;

// X positions are 16-bit signed and sizes 16-bit unsigned, at least 1.
Rect placeable(Rect r) {
    // The size is taken from the rectangle as asked, so clamping a position shifts the window
    // instead of cutting it. For example {-40000, 10, -39900, 10} becomes {-32768, 10, -32668,
    // 11}: still 100 wide, and the empty height raised to 1.
    const int x = std::clamp(r.left, -32768, 32767);
    const int y = std::clamp(r.top, -32768, 32767);
    const int w = std::clamp(r.width(), 1, 32767);
    const int h = std::clamp(r.height(), 1, 32767);
    return Rect{x, y, x + w, y + h};
}

// The other kinds are created override-redirect, so the window manager does not handle them.
// show(), move() and minimize() take a different path depending on this answer.
bool is_managed(SurfaceKind kind) { return kind == SurfaceKind::Main || kind == SurfaceKind::Dialog; }

std::string host_name() {
    std::array<char, 256> name{};
    // The last byte is held back and stays zero, because a name that had to be cut may come back
    // without a terminator.
    if (gethostname(name.data(), name.size() - 1) != 0) return {};
    return std::string(name.data());
}

}  // namespace

SurfaceTable::SurfaceTable(const Connection& connection) : connection_(connection) {
    XGCValues values{};
    // Otherwise the copies from pixmap to window would each send us GraphicsExpose or NoExpose
    // events. This one GC serves all surfaces, so the windows and pixmaps must keep the depth of
    // the root window it is created on.
    values.graphics_exposures = False;
    gc_ = XCreateGC(connection.display(), connection.root(), GCGraphicsExposures, &values);
}

SurfaceTable::~SurfaceTable() {
    // The connection is held by reference and its display is still used here, so it must outlive
    // the table.
    Display* display = connection_.display();
    for (auto& [id, surface] : surfaces_) {
        if (surface.backing) XFreePixmap(display, surface.backing);
        XDestroyWindow(display, surface.window);
    }
    XFreeGC(display, gc_);
}

SurfaceId SurfaceTable::create(SurfaceKind kind, Rect outer, SurfaceId owner,
                               std::string_view title) {
    // A full-screen surface covers the monitor win16 chose for it: outer.
    const Rect placed = placeable(outer);
    const Window window = create_window(kind, placed);
    // The properties are written while the window is still unmapped, since window managers read
    // them when it is mapped. An owner of 0 or an unknown id gives window 0, which sets no
    // transient hint.
    describe_to_window_manager(window, kind, window_of(owner));

    const SurfaceId id = next_id_++;
    Surface surface;
    surface.window = window;
    surface.kind = kind;
    surface.outer = placed;
    // The entry must exist before set_title(), which finds the window through the id.
    surfaces_.emplace(id, surface);
    by_window_.emplace(window, id);
    set_position_hints(surface);
    set_title(id, title);
    return id;
}

Window SurfaceTable::create_window(SurfaceKind kind, Rect placed) {
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // until the backing pixmap becomes the background
    attributes.border_pixel = 0;
    attributes.event_mask = kSurfaceEvents;
    attributes.override_redirect = is_managed(kind) ? False : True;
    return XCreateWindow(connection_.display(), connection_.root(), placed.left, placed.top,
                         static_cast<unsigned>(placed.width()), static_cast<unsigned>(placed.height()),
                         0, CopyFromParent, InputOutput, CopyFromParent,
                         CWBackPixmap | CWBorderPixel | CWEventMask | CWOverrideRedirect, &attributes);
}

void SurfaceTable::describe_to_window_manager(Window window, SurfaceKind kind, Window owner) {
    Display* display = connection_.display();
    const Atoms& atoms = connection_.atoms();

    char res_name[] = "pictavo";
    char res_class[] = "Pictavo";
    XClassHint class_hint{res_name, res_class};
    XSetClassHint(display, window, &class_hint);

    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint;
    wm_hints.input = True;
    wm_hints.initial_state = NormalState;
    XSetWMHints(display, window, &wm_hints);

    std::array<Atom, 2> protocols{atoms.wm_delete_window, atoms.net_wm_ping};
    XSetWMProtocols(display, window, protocols.data(), static_cast<int>(protocols.size()));
    write_longs(display, window, atoms.net_wm_pid, XA_CARDINAL,
                {static_cast<unsigned long>(getpid())});
    // A process id means something only together with the machine it belongs to, so the two
    // properties are written as a pair.
    write_text(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, host_name());

    // Undecorated: win16 draws the frame and caption itself.
    constexpr unsigned long kMotifDecorationsFlag = 2;
    // The flag marks only the decorations value, the third one, as meaningful; its 0 asks for no
    // frame.
    write_longs(display, window, atoms.motif_wm_hints, atoms.motif_wm_hints,
                {kMotifDecorationsFlag, 0, 0, 0, 0});

    // Kinds other than Dialog and Popup keep the normal type.
    Atom type = atoms.net_wm_window_type_normal;
    if (kind == SurfaceKind::Dialog) type = atoms.net_wm_window_type_dialog;
    if (kind == SurfaceKind::Popup) type = atoms.net_wm_window_type_popup_menu;
    write_longs(display, window, atoms.net_wm_window_type, XA_ATOM, {type});

    if (kind == SurfaceKind::Dialog && owner) XSetTransientForHint(display, window, owner);
}

void SurfaceTable::destroy(SurfaceId id) {
    Surface* surface = lookup(id);
    if (!surface) return;
    Display* display = connection_.display();
    if (surface->backing) XFreePixmap(display, surface->backing);
    XDestroyWindow(display, surface->window);
    // surface points into surfaces_, so its window has to be read before that entry is erased.
    // Events still queued for the window then resolve to id 0 and are ignored.
    by_window_.erase(surface->window);
    surfaces_.erase(id);
    XFlush(display);
}

bool SurfaceTable::show(SurfaceId id, bool visible) {
    Surface* surface = lookup(id);
    if (!surface) return false;
    Display* display = connection_.display();
    if (visible) {
        // Refreshed from outer before mapping, so that the window manager is asked for the latest
        // position and not its own choice.
        if (is_managed(surface->kind)) set_position_hints(*surface);
        XMapRaised(display, surface->window);
        // Without a window manager the window is mapped at once: show the backing store now
        // rather than at the Expose. Under a window manager this draws nothing; Expose does it.
        if (surface->backing)
            XCopyArea(display, surface->backing, surface->window, gc_, 0, 0,
                      static_cast<unsigned>(surface->backing_width),
                      static_cast<unsigned>(surface->backing_height), 0, 0);
    } else if (is_managed(surface->kind)) {
        // Withdraws it from the window manager as well (ICCCM), so it can be mapped again later.
        XWithdrawWindow(display, surface->window, connection_.screen());
    } else {
        // No window manager tracks an override-redirect window, so there is nothing to withdraw.
        XUnmapWindow(display, surface->window);
    }
    // Records what was asked, not what the server has done: a managed window may become viewable
    // only later, which focus() allows for.
    surface->visible = visible;
    XFlush(display);
    return true;
}

bool SurfaceTable::move(SurfaceId id, Rect outer) {
    Surface* surface = lookup(id);
    if (!surface) return false;
    const Rect placed = placeable(outer);
    surface->outer = placed;
    // Must come before the resize. With size_held set, the old hints would still allow only the
    // old size, and a window manager that obeys them could refuse the new one.
    if (is_managed(surface->kind)) set_position_hints(*surface);
    XMoveResizeWindow(connection_.display(), surface->window, placed.left, placed.top,
                      static_cast<unsigned>(placed.width()), static_cast<unsigned>(placed.height()));
    XFlush(connection_.display());
    return true;
}

bool SurfaceTable::minimize(SurfaceId id) {
    Surface* surface = lookup(id);
    // Only a visible, managed surface can be iconified, since iconifying is a request to the
    // window manager.
    if (!surface || !surface->visible || !is_managed(surface->kind)) return false;
    Display* display = connection_.display();
    // A window manager holds the selection WM_S<screen> (ICCCM); without one nobody would ever
    // map the window again.
    const std::string manager = "WM_S" + std::to_string(connection_.screen());
    // On screen 0 the selection is WM_S0.
    if (XGetSelectionOwner(display, XInternAtom(display, manager.c_str(), False)) == None) return false;
    if (!XIconifyWindow(display, surface->window, connection_.screen())) return false;
    // Set now rather than when WM_STATE changes, so iconic_changed() finds no difference and does
    // not report our own request back.
    surface->iconic = true;
    XFlush(display);
    return true;
}

void SurfaceTable::raise(SurfaceId id) {
    if (const Surface* surface = lookup(id)) {
        XRaiseWindow(connection_.display(), surface->window);
        XFlush(connection_.display());
    }
}

void SurfaceTable::hold_size(SurfaceId id, bool held) {
    Surface* surface = lookup(id);
    if (!surface || surface->size_held == held) return;
    surface->size_held = held;
    // The hints take the size from outer, so the size that is held is the one last asked or
    // reported, and a later move() holds the new one.
    set_position_hints(*surface);
    XFlush(connection_.display());
}

void SurfaceTable::set_title(SurfaceId id, std::string_view title) {
    const Surface* surface = lookup(id);
    if (!surface) return;
    Display* display = connection_.display();
    const Atoms& atoms = connection_.atoms();
    const std::string utf8 = sanitize_utf8(title, kMaxOwnTitleBytes);
    // The title is stored twice: as UTF-8 for window managers that read the newer property, and as
    // Latin-1, the encoding of the STRING type, for those that know only WM_NAME.
    write_text(display, surface->window, atoms.net_wm_name, atoms.utf8_string, utf8);
    write_text(display, surface->window, XA_WM_NAME, XA_STRING, utf8_to_latin1(utf8));
    XFlush(display);
}

bool SurfaceTable::present(SurfaceId id, PixelView buffer, Rect dirty) {
    Surface* surface = lookup(id);
    // The stride is compared with the width, so it counts pixels, not bytes. Anything rejected
    // here leaves the surface and its pixmap untouched.
    if (!surface || !buffer.pixels || buffer.width <= 0 || buffer.height <= 0 ||
        buffer.stride < buffer.width || buffer.width > 32767 || buffer.height > 32767)
        return false;
    const Rect whole{0, 0, buffer.width, buffer.height};
    if (surface->backing_width != buffer.width || surface->backing_height != buffer.height) {
        ensure_backing(*surface, buffer.width, buffer.height);
        dirty = whole;  // a new pixmap holds nothing yet
    }
    // Clipped so that nothing is read outside the buffer: in a 200 by 100 buffer a dirty rectangle
    // {150, 50, 260, 80} becomes {150, 50, 200, 80}. An empty result counts as success because
    // there is nothing to draw.
    const Rect area = intersect(dirty, whole);
    if (area.empty()) return true;
    if (!surface->backing) return false;

    Display* display = connection_.display();
    const OutgoingImage image(display, connection_.visual(), connection_.depth(), buffer, area);
    // The pixmap is filled first and the window copied from it, so a later repaint() shows the
    // same pixels. Buffer, pixmap and window share one origin, hence the same coordinates
    // throughout.
    if (!image.put(surface->backing, gc_, area.left, area.top)) return false;
    XCopyArea(display, surface->backing, surface->window, gc_, area.left, area.top,
              static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()), area.left,
              area.top);
    XFlush(display);
    return true;
}

void SurfaceTable::focus(SurfaceId id) {
    const Surface* surface = lookup(id);
    if (!surface || !surface->visible) return;
    Display* display = connection_.display();
    // A window the server has not made viewable yet cannot take the focus (BadMatch): the trap
    // keeps that error from being reported as a fault; the next set_focus will succeed.
    ErrorTrap trap(display);
    XSetInputFocus(display, surface->window, RevertToParent, CurrentTime);
    trap.failed();
}

bool SurfaceTable::any_visible() const {
    return std::any_of(surfaces_.begin(), surfaces_.end(),
                       [](const auto& entry) { return entry.second.visible; });
}

const Surface* SurfaceTable::find(SurfaceId id) const {
    const auto it = surfaces_.find(id);
    return it == surfaces_.end() ? nullptr : &it->second;
}

Surface* SurfaceTable::lookup(SurfaceId id) {
    const auto it = surfaces_.find(id);
    return it == surfaces_.end() ? nullptr : &it->second;
}

// Ids start at 1, so the 0 for a foreign window can be passed straight to find() or lookup(),
// which then return null.
SurfaceId SurfaceTable::id_of(Window window) const {
    const auto it = by_window_.find(window);
    return it == by_window_.end() ? 0 : it->second;
}

Window SurfaceTable::window_of(SurfaceId id) const {
    const Surface* surface = find(id);
    return surface ? surface->window : 0;
}

void SurfaceTable::repaint(Window window, Rect area) {
    const Surface* surface = find(id_of(window));
    if (!surface || !surface->backing) return;
    // The window can be larger than the last presented buffer; the part beyond the pixmap has
    // nothing to copy from.
    const Rect inside = intersect(area, Rect{0, 0, surface->backing_width, surface->backing_height});
    if (inside.empty()) return;
    XCopyArea(connection_.display(), surface->backing, surface->window, gc_, inside.left, inside.top,
              static_cast<unsigned>(inside.width()), static_cast<unsigned>(inside.height()),
              inside.left, inside.top);
}

std::optional<Reconfigured> SurfaceTable::configured(const XConfigureEvent& event) {
    Surface* surface = lookup(id_of(event.window));
    if (!surface) return std::nullopt;
    Point origin{event.x, event.y};
    if (!event.send_event) {
        // A real ConfigureNotify is relative to the parent, which is the window manager's frame
        // when there is one; a synthetic one from the window manager is in root coordinates.
        Display* display = connection_.display();
        ErrorTrap trap(display);
        Window child = 0;
        // The window may be gone by the time the server handles this request, so an X error is
        // treated like a failed translation and the recorded rectangle is kept.
        if (!XTranslateCoordinates(display, event.window, connection_.root(), 0, 0, &origin.x,
                                   &origin.y, &child) ||
            trap.failed())
            return std::nullopt;
    }
    const Rect before = surface->outer;
    surface->outer = Rect{origin.x, origin.y, origin.x + event.width, origin.y + event.height};
    // Drops repeated events and the confirmation of our own move(). With {0, 0, 640, 480}
    // recorded, an event placing the window at 10, 20 with the same size gives {10, 20, 650, 500}
    // and resized false.
    if (surface->outer == before) return std::nullopt;
    return Reconfigured{surface->outer, surface->outer.width() != before.width() ||
                                            surface->outer.height() != before.height()};
}

std::optional<bool> SurfaceTable::iconic_changed(const XPropertyEvent& event) {
    const Atom wm_state = connection_.atoms().wm_state;
    Surface* surface = lookup(id_of(event.window));
    // A deleted property carries no state to read, so only a new value goes on.
    if (!surface || event.atom != wm_state || event.state != PropertyNewValue) return std::nullopt;
    const auto state = read_longs(connection_.display(), event.window, wm_state, wm_state, 2);
    if (!state) return std::nullopt;
    const bool iconic = (*state)[0] == IconicState;
    // Any other state, such as withdrawn after show() hides the window, is no change between
    // iconic and normal, and leaves the flag as it was.
    if (!iconic && (*state)[0] != NormalState) return std::nullopt;
    if (iconic == surface->iconic) return std::nullopt;
    surface->iconic = iconic;
    return iconic;
}

void SurfaceTable::set_position_hints(const Surface& surface) {
    XSizeHints hints{};
    // Static gravity: the position is that of the window itself, not of a frame around it.
    hints.flags = USPosition | USSize | PWinGravity;
    hints.x = surface.outer.left;
    hints.y = surface.outer.top;
    hints.width = surface.outer.width();
    hints.height = surface.outer.height();
    hints.win_gravity = StaticGravity;
    if (surface.size_held) {
        hints.flags |= PMinSize | PMaxSize;
        // Equal minimum and maximum leave a single permitted size: an outer of 640 by 480 allows
        // exactly that.
        hints.min_width = hints.max_width = hints.width;
        hints.min_height = hints.max_height = hints.height;
    }
    XSetWMNormalHints(connection_.display(), surface.window, &hints);
}

void SurfaceTable::ensure_backing(Surface& surface, int width, int height) {
    Display* display = connection_.display();
    // Freeing gives up our id only. The server keeps the old pixmap for as long as it is the
    // window's background, which lasts until the new one is set below.
    if (surface.backing) XFreePixmap(display, surface.backing);
    surface.backing = XCreatePixmap(display, surface.window, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height),
                                    static_cast<unsigned>(connection_.depth()));
    surface.backing_width = width;
    surface.backing_height = height;
    // The backing pixmap is also the window's background: the server repairs exposures from it
    // by itself, so a window mapped late by the window manager shows its contents even while
    // win16 is busy (a long save under its notice) and reads no events.
    XSetWindowBackgroundPixmap(display, surface.window, surface.backing);
}

}  // namespace win16::driver::x11
