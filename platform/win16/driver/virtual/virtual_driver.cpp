/*
 * Keeps a whole desktop in memory: each surface owns an image, and the framebuffer holds what the
 * stack of visible surfaces shows of them. New contents go into the surface's image first and then
 * to its uncovered pixels on screen; showing, hiding, moving or destroying a surface composes the
 * affected area again from the images. Input takes a separate path: inject gives events a target
 * and a time and queues them, next_event takes them off in order, and wait either hands control to
 * the idle handler or moves the clock itself. The surface map and the stack must hold the same
 * ids, since composing looks up every stacked id.
 */
#include "virtual/virtual_driver.h"

#include <algorithm>
#include <cstdio>

namespace win16::driver {
namespace {

// The arrow drawn into screen reads that ask for the cursor: 1 outline, 2 fill, hot spot 0,0.
constexpr const char* kArrow[] = {
    "1",          "11",         "121",        "1221",       "12221",      "122221",
    "1222221",    "12222221",   "122222221",  "1222222221", "12222211111", "1221221",
    "121 1221",   "11  1221",   "1    1221",  "     1221",  "      1221",  "      11",
};

}  // namespace

VirtualDriver::VirtualDriver(int width, int height, int depth)
    : width_(width), height_(height), depth_(depth),
      framebuffer_(static_cast<size_t>(width) * height, kVirtualDesktopColour) {}

std::optional<Rect> VirtualDriver::surface_rect(SurfaceId id) const {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return std::nullopt;
    return it->second.rect;
}

bool VirtualDriver::surface_visible(SurfaceId id) const {
    auto it = surfaces_.find(id);
    return it != surfaces_.end() && it->second.visible;
}

// Rows in out are laid out from rect's own corner, not from the clipped one. With rect {-10, 0,
// 90, 50} each row of out has 100 pixels: the first 10 stay as the caller left them and screen
// columns 0 to 89 land at 10 to 99.
bool VirtualDriver::read_screen(Rect rect, bool with_cursor, uint32_t* out) {
    if (!read_failure_.empty()) return false;
    Rect on_screen = intersect(rect, Rect{0, 0, width_, height_});
    for (int y = on_screen.top; y < on_screen.bottom; ++y) {
        const uint32_t* src = framebuffer_.data() + static_cast<size_t>(y) * width_;
        uint32_t* dst = out + static_cast<size_t>(y - rect.top) * rect.width();
        std::copy(src + on_screen.left, src + on_screen.right, dst + (on_screen.left - rect.left));
    }
    if (with_cursor) draw_cursor(rect, out);
    return true;
}

// Draws into the caller's copy only; the framebuffer never holds the cursor, so a read without it
// needs no repair. The put helper drops pixels outside rect or the screen, which lets the cursor
// hang over an edge.
void VirtualDriver::draw_cursor(Rect rect, uint32_t* out) const {
    auto put = [&](int x, int y, uint32_t colour) {
        Point p{x, y};
        if (!rect.contains(p) || x < 0 || y < 0 || x >= width_ || y >= height_) return;
        out[static_cast<size_t>(y - rect.top) * rect.width() + (x - rect.left)] = colour;
    };
    // A custom shape that has no image yet falls through to the arrow, as do the other built-in
    // shapes.
    if (cursor_shape_ == CursorShape::Custom && custom_cursor_.image.width > 0) {
        const Image& img = custom_cursor_.image;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                uint32_t argb = img.pixels[static_cast<size_t>(y) * img.width + x];
                // Alpha is a threshold here, not a blend: 0x80 and above writes the colour opaque,
                // anything lower leaves the screen pixel.
                if ((argb >> 24) >= 0x80)
                    put(pointer_.x - custom_cursor_.hot_x + x, pointer_.y - custom_cursor_.hot_y + y,
                        argb & 0xFFFFFF);
            }
        return;
    }
    // The rows differ in length, so each ends at its terminating zero; a space inside a row writes
    // nothing.
    for (int y = 0; y < static_cast<int>(std::size(kArrow)); ++y)
        for (int x = 0; kArrow[y][x]; ++x) {
            char c = kArrow[y][x];
            if (c == '1') put(pointer_.x + x, pointer_.y + y, 0x000000);
            if (c == '2') put(pointer_.x + x, pointer_.y + y, 0xFFFFFF);
        }
}

// Changes the framebuffer and no surface's image, so the pixels last only until a present or a
// recompose covers the same place.
bool VirtualDriver::write_screen(Rect rect, const uint32_t* pixels) {
    if (!pixels) return false;
    Rect on_screen = intersect(rect, Rect{0, 0, width_, height_});
    for (int y = on_screen.top; y < on_screen.bottom; ++y) {
        const uint32_t* src = pixels + static_cast<size_t>(y - rect.top) * rect.width();
        uint32_t* dst = framebuffer_.data() + static_cast<size_t>(y) * width_;
        std::copy(src + (on_screen.left - rect.left), src + (on_screen.right - rect.left),
                  dst + on_screen.left);
    }
    return true;
}

// A new surface is on top of the stack but hidden and white, so the screen does not change until
// show_surface. Ids count up from 1, which keeps 0 free to mean none. A negative width or height
// gives an empty image.
SurfaceId VirtualDriver::create_surface(SurfaceKind kind, Rect outer, SurfaceId, std::string_view) {
    SurfaceId id = next_id_++;
    Surface s{kind, outer, false,
              std::vector<uint32_t>(static_cast<size_t>(std::max(0, outer.width())) *
                                        std::max(0, outer.height()),
                                    0xFFFFFF)};
    surfaces_.emplace(id, std::move(s));
    stack_.push_back(id);
    return id;
}

std::vector<SurfaceId>::iterator VirtualDriver::find_in_stack(SurfaceId id) {
    return std::find(stack_.begin(), stack_.end(), id);
}

// The rectangle and visibility are copied before the erase invalidates the iterator. The id must
// be gone from both the map and the stack before recompose runs, because recompose calls
// surfaces_.at for every stacked id and would throw on a leftover one.
void VirtualDriver::destroy_surface(SurfaceId id) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    Rect old = it->second.rect;
    bool was_visible = it->second.visible;
    surfaces_.erase(it);
    minimized_.erase(id);
    stack_.erase(find_in_stack(id));
    if (focus_ == id) focus_ = 0;
    if (was_visible) recompose(old);
}

bool VirtualDriver::show_surface(SurfaceId id, bool visible) {
    // Showing by any route ends the iconified state, so a later window_manager_restores finds
    // nothing to do. Hiding leaves the entry alone, and minimize_surface relies on that.
    if (visible) minimized_.erase(id);
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return false;
    if (it->second.visible == visible) return true;
    it->second.visible = visible;
    recompose(it->second.rect);
    return true;
}

bool VirtualDriver::move_surface(SurfaceId id, Rect outer) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return false;
    Surface& s = it->second;
    Rect old = s.rect;
    if (outer.width() != old.width() || outer.height() != old.height()) {
        // Keep what overlaps until win16 presents the new contents.
        std::vector<uint32_t> image(
            static_cast<size_t>(std::max(0, outer.width())) * std::max(0, outer.height()), 0xFFFFFF);
        // The two images have different row lengths, so pixels are copied by row and column. Going
        // from 100x50 to 120x40 keeps the top-left 100x40 and leaves the 20 new columns white.
        for (int y = 0; y < std::min(old.height(), outer.height()); ++y)
            for (int x = 0; x < std::min(old.width(), outer.width()); ++x)
                image[static_cast<size_t>(y) * outer.width() + x] =
                    s.image[static_cast<size_t>(y) * old.width() + x];
        s.image = std::move(image);
    }
    // The new rectangle must be in place before either recompose: the old area then shows what lay
    // beneath, and the new one shows the surface.
    s.rect = outer;
    if (s.visible) {
        recompose(old);
        recompose(outer);
    }
    return true;
}

// A hidden surface is refused, and so is one already iconified, since iconifying hides it.
bool VirtualDriver::minimize_surface(SurfaceId id) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end() || !it->second.visible) return false;
    minimized_.insert(id);
    show_surface(id, false);
    return true;
}

void VirtualDriver::window_manager_places(SurfaceId id, Rect outer) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    // Compared before move_surface overwrites the stored rectangle. A change of both place and
    // size is reported once, as Resized, with the new place in rect; an unchanged rectangle still
    // gives Moved.
    bool resized = outer.width() != it->second.rect.width() || outer.height() != it->second.rect.height();
    move_surface(id, outer);
    Event e;
    e.kind = resized ? Event::Kind::Resized : Event::Kind::Moved;
    e.surface = id;
    e.pos = Point{outer.left, outer.top};
    e.rect = outer;
    inject(e);
}

void VirtualDriver::window_manager_minimizes(SurfaceId id) {
    if (!minimize_surface(id)) return;
    Event e;
    e.kind = Event::Kind::Minimized;
    e.surface = id;
    inject(e);
}

void VirtualDriver::window_manager_restores(SurfaceId id) {
    // Only an iconified surface can be restored; one the program hid itself stays hidden and no
    // event is sent.
    if (!minimized_.contains(id)) return;
    show_surface(id, true);
    raise_surface(id);
    Event e;
    e.kind = Event::Kind::Restored;
    e.surface = id;
    inject(e);
}

void VirtualDriver::raise_surface(SurfaceId id) {
    auto it = find_in_stack(id);
    if (it == stack_.end()) return;
    stack_.erase(it);
    stack_.push_back(id);
    // Raising can only uncover pixels of this surface, so its own image is enough and nothing
    // beneath needs composing.
    if (surfaces_[id].visible) show_pixels_of(id, surfaces_[id].rect);
}

// A hidden surface also stores the new pixels, so showing it later needs no further present.
bool VirtualDriver::present(SurfaceId id, PixelView buffer, Rect dirty) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return false;
    Surface& s = it->second;
    // Clipped to the buffer and the surface, whose sizes may differ: a 200 pixel wide buffer on a
    // 150 pixel wide surface fills columns 0 to 149. Source rows advance by stride, image rows by
    // the surface's width.
    Rect area = intersect(dirty, Rect{0, 0, std::min(buffer.width, s.rect.width()),
                                 std::min(buffer.height, s.rect.height())});
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* src = buffer.pixels + static_cast<size_t>(y) * buffer.stride;
        std::copy(src + area.left, src + area.right,
                  s.image.data() + static_cast<size_t>(y) * s.rect.width() + area.left);
    }
    if (s.visible)
        show_pixels_of(id, Rect{s.rect.left + area.left, s.rect.top + area.top,
                                s.rect.left + area.right, s.rect.top + area.bottom});
    return true;
}

void VirtualDriver::show_pixels_of(SurfaceId id, Rect screen_area) {
    const Surface& s = surfaces_.at(id);
    Rect area = intersect(intersect(screen_area, s.rect), Rect{0, 0, width_, height_});
    if (area.empty()) return;
    auto pos = find_in_stack(id);
    std::vector<Rect> above;
    // Whatever follows the id in the stack lies above it; hidden surfaces cover nothing.
    for (auto it = pos + 1; it != stack_.end(); ++it) {
        const Surface& other = surfaces_.at(*it);
        if (other.visible) above.push_back(other.rect);
    }
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* src = s.image.data() + static_cast<size_t>(y - s.rect.top) * s.rect.width();
        uint32_t* dst = framebuffer_.data() + static_cast<size_t>(y) * width_;
        for (int x = area.left; x < area.right; ++x) {
            bool covered = std::any_of(above.begin(), above.end(),
                                       [&](const Rect& r) { return r.contains(Point{x, y}); });
            if (!covered) dst[x] = src[x - s.rect.left];
        }
    }
}

void VirtualDriver::recompose(Rect area) {
    area = intersect(area, Rect{0, 0, width_, height_});
    if (area.empty()) return;
    for (int y = area.top; y < area.bottom; ++y)
        std::fill_n(framebuffer_.data() + static_cast<size_t>(y) * width_ + area.left, area.width(),
                    kVirtualDesktopColour);
    // Painting from the bottom up lets higher surfaces overwrite lower ones, so no test for
    // covered pixels is needed.
    for (SurfaceId id : stack_) {
        const Surface& s = surfaces_.at(id);
        if (!s.visible) continue;
        Rect part = intersect(area, s.rect);
        for (int y = part.top; y < part.bottom; ++y)
            std::copy_n(s.image.data() + static_cast<size_t>(y - s.rect.top) * s.rect.width() +
                            (part.left - s.rect.left),
                        part.width(), framebuffer_.data() + static_cast<size_t>(y) * width_ + part.left);
    }
}

SurfaceId VirtualDriver::surface_at(Point screen) {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const Surface& s = surfaces_.at(*it);
        if (s.visible && s.rect.contains(screen)) return *it;
    }
    return 0;
}

// Pointer events go to the surface under their position and key events to the focused one,
// replacing any surface the caller set; other kinds keep theirs. The time is always taken from
// this clock.
void VirtualDriver::inject(Event event) {
    using K = Event::Kind;
    bool pointer = event.kind == K::PointerMove || event.kind == K::ButtonDown ||
                   event.kind == K::ButtonUp || event.kind == K::Wheel;
    if (pointer) {
        pointer_ = event.pos;
        // While the global observer is on, the right button belongs to it alone.
        if (observer_on_ && event.kind != K::Wheel &&
            (event.button == MouseButton::Right || event.kind == K::PointerMove)) {
            // A move counts for the observer only while its button is held; otherwise it is an
            // ordinary move.
            if (event.kind != K::PointerMove || global_button_down_) {
                Event g = event;
                g.kind = K::GlobalButton;
                g.phase = event.kind == K::ButtonDown ? GlobalPhase::Press
                          : event.kind == K::ButtonUp ? GlobalPhase::Release
                                                      : GlobalPhase::Move;
                if (event.kind == K::ButtonDown) {
                    global_button_down_ = true;
                    // The press is kept with the surface and time of this moment, so passing it on
                    // later still reaches the window that was under the pointer, even if windows
                    // have moved since.
                    undecided_press_ = event;
                    undecided_press_->surface = surface_at(event.pos);
                    undecided_press_->time_ms = now_;
                }
                if (event.kind == K::ButtonUp) global_button_down_ = false;
                g.time_ms = now_;
                events_.push_back(g);
                // A press or release ends here, but an observed move is queued twice: as
                // GlobalButton and then as PointerMove.
                if (event.kind != K::PointerMove) return;
            }
        }
        event.surface = surface_at(event.pos);
    } else if (event.kind == K::KeyDown || event.kind == K::KeyUp) {
        event.surface = focus_;
    }
    event.time_ms = now_;
    events_.push_back(event);
}

void VirtualDriver::wait(std::optional<uint64_t> deadline_ms) {
    if (!events_.empty() || ended_) return;
    if (deadline_ms && *deadline_ms <= now_) return;
    // The handler runs once and wait returns even if it queued nothing, so a caller must be ready
    // for an empty next_event.
    if (idle_handler_) {
        idle_handler_();
        return;
    }
    // Nobody holds the other end: time passes at once, and without a deadline nothing can ever
    // happen again, so the desktop ends.
    if (deadline_ms) {
        // With the clock at 1000 and a deadline of 1250, the clock reads 1250 on return and no
        // real time is spent.
        now_ = *deadline_ms;
        return;
    }
    std::fputs("pictavo: the virtual desktop has no input source; ending\n", stderr);
    // Makes later waits return at once, so Quit is queued a single time.
    ended_ = true;
    Event quit;
    quit.kind = Event::Kind::Quit;
    events_.push_back(quit);
}

std::optional<Event> VirtualDriver::next_event() {
    if (events_.empty()) return std::nullopt;
    Event e = events_.front();
    events_.pop_front();
    return e;
}

// Without a held press the call does nothing, so a second decision on the same press has no
// effect.
void VirtualDriver::decide_global_button(bool consume) {
    if (!undecided_press_) return;
    if (!consume) {
        // Nobody keeps it: the press, and what follows it, go where they were going.
        events_.push_back(*undecided_press_);
        // Pushed directly above, because inject would report the press to the observer again.
        // Clearing the flag stops further moves from being reported as GlobalButton.
        global_button_down_ = false;
    }
    undecided_press_.reset();
}

// Only the flag and the cursor change; inject does not consult the grab and still picks the
// surface under the pointer.
bool VirtualDriver::grab_pointer(SurfaceId, CursorShape shape, const CursorImage* custom) {
    grabbed_ = true;
    set_cursor(0, shape, custom);
    return true;
}

// One cursor serves the whole desktop, whichever surface is named. The image is copied, so the
// caller's need not outlive the call; Custom with a null image keeps the previous one.
void VirtualDriver::set_cursor(SurfaceId, CursorShape shape, const CursorImage* custom) {
    cursor_shape_ = shape;
    if (shape == CursorShape::Custom && custom) custom_cursor_ = *custom;
}

bool VirtualDriver::offer_clipboard(std::vector<uint8_t> png, std::vector<uint8_t> bmp) {
    clipboard_png_ = std::move(png);
    clipboard_bmp_ = std::move(bmp);
    return true;
}

}  // namespace win16::driver
