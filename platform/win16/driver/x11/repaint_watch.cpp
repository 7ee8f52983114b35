#include "x11/repaint_watch.h"

#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <thread>

#include "x11/error_trap.h"
#include "x11/input_pump.h"

// Xlib's hook for reading events off the wire (XESetWireToEvent) lives in its internal header,
// which defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace win16::driver::x11 {
namespace {

bool overlap(const Rect& a, const Rect& b) { return !intersect(a, b).empty(); }

bool overlaps_any(const std::vector<Rect>& rects, const Rect& r) {
    for (const Rect& x : rects)
        if (overlap(x, r)) return true;
    return false;
}

void pause_ms(uint64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The parts of the rectangles outside `cut` (each splits into at most four).
void subtract(std::vector<Rect>& rects, const Rect& cut) {
    std::vector<Rect> out;
    for (const Rect& r : rects) {
        const Rect i = intersect(r, cut);
        if (i.empty()) {
            out.push_back(r);
            continue;
        }
        if (r.top < i.top) out.push_back(Rect{r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom) out.push_back(Rect{r.left, i.bottom, r.right, r.bottom});
        if (r.left < i.left) out.push_back(Rect{r.left, i.top, i.left, i.bottom});
        if (i.right < r.right) out.push_back(Rect{i.right, i.top, r.right, i.bottom});
    }
    rects = std::move(out);
}

// Windows looked into below a top-level window for one that hears of exposures: a frame, the
// program's shell, its widgets.
constexpr int kDepth = 3;
// A window of this size at most is enough to look through; more children are not looked into.
constexpr unsigned kMostChildren = 256;

// Damage reports reach the watch as Xlib reads them off the connection, whoever asks for the
// next event: the input pump drops events it does not know, and their order is what tells a
// window's clearing from its repaint. Xlib's hook for that takes a plain function, so the watch
// of each display is found in this list.
struct Hooked {
    Display* display;
    RepaintWatch* watch;
    Bool (*previous)(Display*, XEvent*, xEvent*);
};
std::vector<Hooked>& hooked() {
    static std::vector<Hooked> list;
    return list;
}

}  // namespace

Bool RepaintWatch::on_wire(Display* display, XEvent* event, _xEvent* wire) {
    for (const Hooked& h : hooked()) {
        if (h.display != display) continue;
        const Bool keep = h.previous ? h.previous(display, event, wire) : False;
        const auto* d = reinterpret_cast<const XDamageNotifyEvent*>(event);
        if (keep && d->damage == h.watch->damage_ && h.watch->drawn_.size() < kMostReports)
            h.watch->drawn_.push_back(Rect{d->area.x, d->area.y, d->area.x + d->area.width, d->area.y + d->area.height});
        return keep;
    }
    return False;
}

RepaintWatch::RepaintWatch(const Connection& connection, std::function<bool(unsigned long)> ours,
                           ScreenRead read)
    : connection_(connection), ours_(std::move(ours)), read_(std::move(read)) {
    Display* display = connection_.display();
    int event_base = 0, error_base = 0;
    int major = 0, minor = 0;
    // Regions need XFixes 2 and both extensions want their versions announced before use.
    damage_available_ = XDamageQueryExtension(display, &event_base, &error_base) &&
                        XDamageQueryVersion(display, &major, &minor) &&
                        XFixesQueryExtension(display, &event_base, &error_base) &&
                        XFixesQueryVersion(display, &major, &minor) && major >= 2;
    if (damage_available_) {
        XDamageQueryExtension(display, &event_base, &error_base);
        damage_event_ = event_base + XDamageNotify;
        auto previous = XESetWireToEvent(display, damage_event_, &RepaintWatch::on_wire);
        hooked().push_back(Hooked{display, this, previous});
    }
}

RepaintWatch::~RepaintWatch() {
    stop_watching();
    auto& list = hooked();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->watch == this) {
            XESetWireToEvent(it->display, damage_event_, it->previous);
            list.erase(it);
            break;
        }
}

void RepaintWatch::start_watching(Rect area) {
    expected_ = unite(expected_, area);
    expected_since_ = InputPump::now_ms();
    if (damage_available_ && !damage_) {
        // Every drawing is reported on its own, in order.
        damage_ = XDamageCreate(connection_.display(), connection_.root(), XDamageReportRawRectangles);
        // A new Damage object first reports its whole drawable; only what follows counts.
        XSync(connection_.display(), False);
        take_drawn();
    }
}

void RepaintWatch::expect(Rect area) {
    area = intersect(area, connection_.screen_rect());
    if (area.empty()) return;
    start_watching(area);
    until_quiet_ = true;
}

void RepaintWatch::expect_frame_redraw(Rect frame, Rect client) {
    client = intersect(client, frame);
    if (client.empty()) client = Rect{frame.left, frame.top, frame.left, frame.top};  // all frame
    const Rect parts[] = {
        {frame.left, frame.top, frame.right, client.top},         // title bar, top border
        {frame.left, client.bottom, frame.right, frame.bottom},   // bottom border
        {frame.left, client.top, client.left, client.bottom},     // left border
        {client.right, client.top, frame.right, client.bottom},   // right border
    };
    for (Rect part : parts) {
        part = intersect(part, connection_.screen_rect());
        if (part.empty()) continue;
        start_watching(part);
        redraw_parts_.push_back(part);
    }
}

void RepaintWatch::uncovering(Rect area, unsigned long leaving, bool shows_what_is_below) {
    area = intersect(area, connection_.screen_rect());
    if (area.empty()) return;
    start_watching(area);
    unexposed_.push_back(area);
    if (!damage_available_) return;
    if (!compositing()) {
        find_painters(area, leaving);
        return;
    }
    // Our window is still there: the screen shows it (as far as the compositor has drawn it).
    if (!shows_what_is_below)
        if (auto look = look_at(area)) leaving_looks_.push_back(std::move(*look));
}

bool RepaintWatch::compositing() {
    Display* display = connection_.display();
    if (!compositor_atom_) {
        const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
        compositor_atom_ = XInternAtom(display, name.c_str(), False);
    }
    return XGetSelectionOwner(display, compositor_atom_) != None;
}

std::optional<RepaintWatch::Look> RepaintWatch::look_at(Rect area) const {
    if (!read_) return std::nullopt;
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!read_(area, pixels.data())) return std::nullopt;
    Look look{area, {}};
    look.rows.reserve(static_cast<size_t>(area.height()));
    for (int y = 0; y < area.height(); ++y) {
        // FNV-1a over the row: two rows that differ anywhere differ here too, but for chance.
        uint64_t hash = 0xcbf29ce484222325u;
        const uint32_t* row = pixels.data() + static_cast<size_t>(y) * area.width();
        for (int x = 0; x < area.width(); ++x) hash = (hash ^ (row[x] & 0xFFFFFFu)) * 0x100000001b3u;
        look.rows.push_back(hash);
    }
    return look;
}

bool RepaintWatch::looks_changed() {
    std::erase_if(leaving_looks_, [this](const Look& before) {
        const auto now = look_at(before.area);
        return !now || now->rows != before.rows;
    });
    return leaving_looks_.empty();
}

// Which windows under ours show in the area, and which of them repaint. Our window is still
// there: the stacking order says what lies below it.
void RepaintWatch::find_painters(Rect area, unsigned long leaving) {
    Display* display = connection_.display();
    ErrorTrap trap(display);  // any window may go away while it is looked at
    Window top = leaving;  // our window's top-level ancestor (a window manager's frame, often)
    for (int hops = 0; top && hops < 8; ++hops) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, top, &root, &parent, &children, &count)) return;
        if (children) XFree(children);
        if (parent == root) break;
        top = parent;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, connection_.root(), &root, &parent, &children, &count)) return;
    unsigned ours = 0;
    while (ours < count && children[ours] != top) ++ours;
    std::vector<Rect> above;  // what covers the windows further down
    for (unsigned k = ours; k-- > 0;) {  // top to bottom
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, children[k], &a) || a.map_state != IsViewable || a.c_class == InputOnly)
            continue;
        const Rect rect{a.x, a.y, a.x + a.width + 2 * a.border_width, a.y + a.height + 2 * a.border_width};
        std::vector<Rect> shown{intersect(area, rect)};
        if (shown[0].empty()) continue;
        for (const Rect& r : above) subtract(shown, r);
        above.push_back(rect);
        if (!shown.empty() && repaints(children[k], a.x + a.border_width, a.y + a.border_width, area, kDepth))
            painters_.push_back(Painter{rect, shown, shown});
    }
    if (children) XFree(children);
}

// Whether a window, or one of its descendants in the area, hears of exposures from a program
// other than us (we paint our own windows only after the read).
bool RepaintWatch::repaints(unsigned long window, int left, int top, Rect area, int depth) const {
    Display* display = connection_.display();
    const bool ours = ours_ && ours_(window);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return false;
    if (!ours && (a.all_event_masks & ExposureMask)) return true;
    if (depth == 0) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned k = 0; k < count && k < kMostChildren && !found; ++k) {
        XWindowAttributes c{};
        if (!XGetWindowAttributes(display, children[k], &c) || c.map_state != IsViewable || c.c_class == InputOnly)
            continue;
        const int x = left + c.x, y = top + c.y;
        const Rect rect{x, y, x + c.width + 2 * c.border_width, y + c.height + 2 * c.border_width};
        if (overlap(rect, area)) found = repaints(children[k], x + c.border_width, y + c.border_width, area, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

void RepaintWatch::wait_for(Rect reading) {
    if (expected_.empty()) return;
    const uint64_t now = InputPump::now_ms();
    const uint64_t give_up = expected_since_ + kLongestMs;
    if (now >= give_up) {
        stop_watching();
        return;
    }
    if (!overlap(expected_, reading)) return;
    if (!damage_available_) {
        if (now < expected_since_ + kBlindMs) pause_ms(expected_since_ + kBlindMs - now);
        stop_watching();
        return;
    }
    // Our own hiding or moving must have reached the server before anything is judged.
    XSync(connection_.display(), False);
    uint64_t last_drawn = expected_since_;
    std::optional<uint64_t> last_redrawn;  // the latest drawing in redraw_area_
    bool drawn_since_look = true;  // the screen may look different from the last time it was read
    for (;;) {
        const uint64_t t = InputPump::now_ms();
        // One drawing at a time, in the order the server did them: a window's repaint is any
        // drawing there after the one that finished clearing it.
        for (const Rect& r : take_drawn()) {
            if (overlap(r, expected_)) last_drawn = t;
            drawn_since_look = true;
            if (overlaps_any(redraw_parts_, r)) last_redrawn = t;
            subtract(unexposed_, r);
            for (Painter& p : painters_) {
                // Its clearing and its repaint stay inside its window; drawing that reaches
                // beyond (our window going, the desktop) is someone else's.
                if (intersect(r, p.bounds) != r) continue;
                if (!p.unexposed.empty()) {
                    subtract(p.unexposed, r);
                    if (p.unexposed.empty()) p.exposed_ms = t;
                } else if (!p.repainted) {
                    p.repainted = overlaps_any(p.shown, r);
                }
            }
        }
        bool settled = unexposed_.empty();
        for (const Painter& p : painters_)
            settled = settled && (p.repainted || (p.unexposed.empty() && t >= p.exposed_ms + kPatienceMs));
        if (until_quiet_) settled = settled && t >= last_drawn + kQuietMs;
        if (!redraw_parts_.empty())
            settled = settled && (last_redrawn ? t >= *last_redrawn + kRedrawSettleMs
                                               : t >= expected_since_ + kRedrawPatienceMs);
        // Read only when all else has settled, once for each new drawing.
        if (settled && !leaving_looks_.empty()) {
            settled = drawn_since_look && looks_changed();
            drawn_since_look = false;
        }
        if (settled || t >= give_up) break;
        pause_ms(2);
    }
    stop_watching();
}

std::vector<Rect> RepaintWatch::take_drawn() {
    Display* display = connection_.display();
    // Reading the connection hands every report to on_wire; the events themselves are dropped.
    XEventsQueued(display, QueuedAfterFlush);
    XEvent event;
    while (XCheckTypedEvent(display, damage_event_, &event)) {}
    std::vector<Rect> out;
    out.swap(drawn_);
    return out;
}

void RepaintWatch::stop_watching() {
    expected_ = Rect{};
    until_quiet_ = false;
    redraw_parts_.clear();
    unexposed_.clear();
    drawn_.clear();
    painters_.clear();
    leaving_looks_.clear();
    if (damage_) {
        XDamageDestroy(connection_.display(), damage_);
        XFlush(connection_.display());
        damage_ = 0;
    }
}

}  // namespace win16::driver::x11
