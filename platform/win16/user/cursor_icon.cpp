// Cursors and icons: the system's own shapes, the program's .cur and .ico resources, SetCursor
// and DrawIcon.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>

#include "internal/gdi_internal.h"
#include "kernel/resource_lookup.h"
#include "core/system.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// Turns cursor and icon names into handles, and hands their pixels to the driver or a device
// context. LoadCursor and LoadIcon first look in a cache keyed by kind and name; on a miss they
// build a CursorIcon, from a system id or a decoded program resource, and remember stores it and
// records its handle. Cursors and icons share that one object table and cache. SetCursor keeps the
// current handle and passes changes to the driver through apply_cursor, while DrawIcon looks up
// the same kind of object and blits its ARGB pixels.
uintptr_t as_int(LPCSTR name) { return reinterpret_cast<uintptr_t>(name); }

// A name below 0x10000 is an integer id, not a pointer, and must be caught before it is read as a
// string. The separators keep the two apart: id 5 gives "icon#5", the string "5" gives "icon:5".
// Strings are lower-cased, so "Main" and "MAIN" share one handle.
std::string cache_key(const char* kind, LPCSTR name) {
    if (as_int(name) < 0x10000) return std::string(kind) + "#" + std::to_string(as_int(name));
    std::string key = std::string(kind) + ":" + std::string(name).substr(0, 256);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // accented letters can be as plain char.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// LoadCursor and LoadIcon hand out one handle per name.
struct LoadedCursors {
    std::map<std::string, WORD> by_key;
};

std::map<std::string, WORD>& loaded() { return state().part<LoadedCursors>().by_key; }

// The object table takes over the object. A zero handle is returned but not recorded, so the next
// load of that name tries again.
WORD remember(const std::string& key, std::unique_ptr<CursorIcon> object) {
    WORD h = state().cursors.add(std::move(object));
    if (h) loaded()[key] = h;
    return h;
}

std::optional<WORD> cached(const std::string& key) {
    auto& m = loaded();
    auto it = m.find(key);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// An icon or cursor file's image as ARGB: opaque where the AND mask is 0.
std::unique_ptr<CursorIcon> from_image(const res::IconImage& image) {
    PixelBuffer pixels;
    std::string error;
    if (!gdi::decode_dib(image.dib.data(), image.dib.size(), pixels, error)) return nullptr;
    // The loops below index the decoded pixels by the image's stated size, so a bitmap of another
    // size is refused rather than read outside its rows.
    if (pixels.width != image.width || pixels.height != image.height) return nullptr;
    auto ci = std::make_unique<CursorIcon>();
    ci->width = image.width;
    ci->height = image.height;
    ci->argb.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The top byte is dropped because opacity comes from the mask alone: 0x112233 becomes
            // 0xFF112233 where opaque, and a transparent black pixel becomes 0.
            uint32_t colour = pixels.row(y)[x] & 0xFFFFFF;
            bool transparent = image.transparent_at(x, y);
            // A transparent pixel with colour inverts the screen; shown as black here.
            ci->argb[static_cast<size_t>(y) * image.width + x] =
                transparent ? (colour ? 0xFF000000u : 0u) : (0xFF000000u | colour);
        }
    return ci;
}

// The system icons of message boxes, drawn once: a stop sign, an exclamation mark, an "i", a
// question mark, and the plain application icon.
std::unique_ptr<CursorIcon> system_icon(uintptr_t id) {
    auto ci = std::make_unique<CursorIcon>();
    ci->width = ci->height = 32;
    ci->system = true;
    // Everything starts transparent; only pixels set through put become opaque, and put ignores
    // points outside the 32 by 32 square.
    ci->argb.assign(32 * 32, 0);
    auto put = [&](int x, int y, uint32_t rgb) {
        if (x >= 0 && y >= 0 && x < 32 && y < 32) ci->argb[static_cast<size_t>(y) * 32 + x] = 0xFF000000u | rgb;
    };
    auto disc = [&](uint32_t fill, uint32_t edge) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The centre lies between pixels 15 and 16. Along row 15, x = 0 is about 15.51
                // away and stays transparent, x = 1 at 14.51 is edge, and x = 2 at 13.51 is fill.
                double d = std::hypot(x - 15.5, y - 15.5);
                if (d <= 15.5) put(x, y, d > 14.0 ? edge : fill);
            }
    };
    // The right and bottom bounds are exclusive: block(14, 7, 18, 11) fills columns 14 to 17 and
    // rows 7 to 10.
    auto block = [&](int x0, int y0, int x1, int y1, uint32_t rgb) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) put(x, y, rgb);
    };
    switch (id) {
    case 32513: {  // IDI_HAND: a red octagon with a white bar
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Distances to the nearest sides make all four corners alike. A sum below 9 cuts
                // the corner off: (4, 4) stays transparent, (4, 5) is black border and (5, 6) is
                // red.
                int dx = std::min(x, 31 - x), dy = std::min(y, 31 - y);
                if (dx + dy >= 9) put(x, y, (dx + dy < 11 || dx == 0 || dy == 0) ? 0x000000 : 0xFF0000);
            }
        block(6, 13, 26, 19, 0xFFFFFF);
        break;
    }
    case 32515: {  // IDI_EXCLAMATION: a yellow triangle with "!"
        for (int y = 2; y < 31; ++y) {
            // The triangle widens by a pixel on each side every second row: row 2 covers columns
            // 15 and 16, row 30 columns 1 to 30.
            int half = (y - 2) / 2 + 1;
            for (int x = 16 - half; x < 16 + half; ++x)
                put(x, y, (x == 16 - half || x == 15 + half || y == 30) ? 0x000000 : 0xFFFF00);
        }
        block(14, 10, 18, 23, 0x000000);
        block(14, 25, 18, 28, 0x000000);
        break;
    }
    case 32516:  // IDI_ASTERISK: a blue disc with "i"
        disc(0x0000FF, 0x000000);
        block(14, 7, 18, 11, 0xFFFFFF);
        block(14, 13, 18, 25, 0xFFFFFF);
        block(12, 24, 20, 26, 0xFFFFFF);
        break;
    case 32514:  // IDI_QUESTION: a green disc with "?"
        disc(0x008000, 0x000000);
        block(11, 7, 21, 10, 0xFFFFFF);
        block(18, 9, 21, 16, 0xFFFFFF);
        block(14, 15, 20, 18, 0xFFFFFF);
        block(14, 17, 17, 21, 0xFFFFFF);
        block(14, 23, 17, 26, 0xFFFFFF);
        break;
    default:  // IDI_APPLICATION: a window
        block(2, 4, 30, 28, 0x000000);
        // Row 9 is left out of both inner blocks, so the black beneath shows as a line between
        // title bar and body.
        block(3, 5, 29, 9, 0x000080);
        block(3, 10, 29, 27, 0xFFFFFF);
        break;
    }
    return ci;
}

// The same numbers name different things for icons and cursors, 32513 being a hand there and an
// I-beam here, so the cache keys carry the kind. Ids without a shape of their own get the arrow.
driver::CursorShape system_cursor_shape(uintptr_t id) {
    switch (id) {
    case 32515: return driver::CursorShape::Cross;
    case 32514: return driver::CursorShape::Wait;
    case 32513: return driver::CursorShape::IBeam;
    default: return driver::CursorShape::Arrow;
    }
}

}  // namespace

void apply_cursor(HCURSOR cursor) {
    // A handle with no object behind it, the null handle included, shows the arrow.
    CursorIcon* ci = state().cursors.get(cursor.value);
    auto& d = *sys().driver;
    if (!ci) {
        d.set_cursor(0, driver::CursorShape::Arrow, nullptr);
        return;
    }
    // A system cursor from LoadCursor carries only a shape number and no pixels, so it must not
    // reach the custom image path.
    if (ci->system) {
        d.set_cursor(0, static_cast<driver::CursorShape>(ci->shape), nullptr);
        return;
    }
    driver::CursorImage image;
    image.image.width = ci->width;
    image.image.height = ci->height;
    image.image.pixels = ci->argb;
    image.hot_x = ci->hot_x;
    image.hot_y = ci->hot_y;
    // The image lives on this stack frame, so its address is good only during the call.
    d.set_cursor(0, driver::CursorShape::Custom, &image);
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (!name) return HCURSOR();
    std::string key = cache_key(instance ? "cursor" : "syscursor", name);
    if (auto h = cached(key)) return HCURSOR(*h);
    if (!instance) {
        uintptr_t id = as_int(name);
        // Without an instance only integer ids in the system range are accepted; a string name
        // gives a null handle.
        if (id >= 0x10000 || id < 32512 || id > 32650) return HCURSOR();
        auto ci = std::make_unique<CursorIcon>();
        ci->system = true;
        ci->shape = static_cast<int>(system_cursor_shape(id));
        return HCURSOR(remember(key, std::move(ci)));
    }
    // A non-null instance only selects this branch: the lookup always uses the program's module,
    // and the cache key therefore leaves the instance out.
    const res::Resource* r = res::find_resource(win16_program_module, res::Type::Cursor, name);
    if (!r || !r->data) return HCURSOR();
    auto file = res::parse_cursor(*static_cast<const res::Blob*>(r->data));
    if (!file) return HCURSOR();
    auto ci = from_image(file->image);
    if (!ci) return HCURSOR();
    // The hot spot is set before remember, which takes the object away and leaves ci empty.
    ci->hot_x = file->hotspot_x;
    ci->hot_y = file->hotspot_y;
    return HCURSOR(remember(key, std::move(ci)));
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name) return HICON();
    std::string key = cache_key(instance ? "icon" : "sysicon", name);
    if (auto h = cached(key)) return HICON(*h);
    if (!instance) {
        uintptr_t id = as_int(name);
        if (id >= 0x10000 || id < 32512 || id > 32516) return HICON();
        return HICON(remember(key, system_icon(id)));
    }
    const res::Resource* r = res::find_resource(win16_program_module, res::Type::Icon, name);
    if (!r || !r->data) return HICON();
    auto image = res::parse_icon(*static_cast<const res::Blob*>(r->data), 32, 32);
    if (!image) return HICON();
    auto ci = from_image(*image);
    return ci ? HICON(remember(key, std::move(ci))) : HICON();
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = state().cursor;
    // Setting the same cursor again, as programs do on mouse moves, does not reach the driver.
    if (old == cursor) return old;
    state().cursor = cursor;
    apply_cursor(cursor);
    return old;
}

HCURSOR GetCursor() { return state().cursor; }

int ShowCursor(BOOL show) { return show ? 0 : -1; }

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    CursorIcon* ci = state().cursors.get(icon.value);
    if (!ci || !dc) return FALSE;
    // The platform's way: the mask with SRCAND, then the colours with SRCINVERT.
    PixelBuffer mask(ci->width, ci->height, 0, true), colour(ci->width, ci->height, 0);
    for (int row = 0; row < ci->height; ++row)
        for (int col = 0; col < ci->width; ++col) {
            uint32_t argb = ci->argb[static_cast<size_t>(row) * ci->width + col];
            bool opaque = (argb >> 24) != 0;
            // An opaque pixel is blacked out by the AND and then takes its colour from the XOR; a
            // transparent one is ANDed with white and XORed with 0, which leaves the destination
            // unchanged.
            mask.row(row)[col] = opaque ? 0x000000 : 0xFFFFFF;
            colour.row(row)[col] = opaque ? (argb & 0xFFFFFF) : 0;
        }
    HBITMAP hmask = gdi::create_bitmap(std::move(mask));
    HBITMAP hcolour = gdi::create_bitmap(std::move(colour));
    HDC mem = CreateCompatibleDC(dc);
    // BitBlt from a monochrome bitmap gives 0 bits the text colour and 1 bits the background
    // colour, so these must be black and white for the mask to work. The caller's colours are put
    // back afterwards.
    COLORREF old_text = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF old_back = SetBkColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(mem, hmask);
    BitBlt(dc, x, y, ci->width, ci->height, mem, 0, 0, SRCAND);
    SelectObject(mem, hcolour);
    BitBlt(dc, x, y, ci->width, ci->height, mem, 0, 0, SRCINVERT);
    // The original bitmap goes back in first, because a bitmap still selected into a device
    // context cannot be deleted.
    SelectObject(mem, old);
    SetTextColor(dc, old_text);
    SetBkColor(dc, old_back);
    DeleteDC(mem);
    DeleteObject(hmask);
    DeleteObject(hcolour);
    return TRUE;
}
