// The raster engine against a reference written the plain way: every one of the 256 ternary
// raster operations evaluated bit by bit from its truth table, for BitBlt, StretchBlt and PatBlt,
// on colour and monochrome bitmaps and window buffers, with the monochrome <-> colour rules of
// transfer.h, on seeded random rectangles that reach outside both surfaces, with negative
// extents (mirroring in StretchBlt) and with clips.
//
// Guards: the engine's pixel memory is a plain vector per bitmap, with no room for guard words, so
// each window-buffer surface is a buffer larger than its DC's clip: the band around the clip must
// come out untouched. Bitmaps are compared whole against the reference, the source must not
// change at all, and AddressSanitizer watches the ends of every vector.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "gdi/gdi_state.h"
#include "scoped_system.h"
#include "test_gdi_support.h"

using win16::PixelBuffer;
using win16::Point;
using win16::Rect;

namespace {

// ----- the reference

// Bit b of the result is bit ((p_b << 2) | (s_b << 1) | d_b) of the code.
uint32_t reference_rop(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int bit = 0; bit < 24; ++bit) {
        const unsigned row = (((p >> bit) & 1u) << 2) | (((s >> bit) & 1u) << 1) | ((d >> bit) & 1u);
        r |= ((code >> row) & 1u) << bit;
    }
    return r;
}

// Whether the truth table depends on the source / the pattern: some row pair differing only in
// that input gives different results.
bool depends_on(uint8_t code, unsigned input_bit) {
    for (unsigned row = 0; row < 8; ++row)
        if (((code >> row) & 1u) != ((code >> (row ^ input_bit)) & 1u)) return true;
    return false;
}
bool needs_source(uint8_t code) { return depends_on(code, 2); }
bool needs_pattern(uint8_t code) { return depends_on(code, 4); }

// A colour on a monochrome surface: white when its brightness (30 % red, 59 % green, 11 % blue)
// is at least half.
uint32_t on_mono(uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r * 30 + g * 59 + b * 11 >= 128 * 100 ? 0xFFFFFFu : 0u;
}

COLORREF colorref_of(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

Rect from_corners(int x1, int y1, int x2, int y2) {
    return Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
Rect shifted(Rect r, Point by) { return Rect{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }
Rect overlap(Rect a, Rect b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// ----- the surfaces

enum class Kind { Window, Colour, Mono };
const char* name_of(Kind k) { return k == Kind::Window ? "window" : k == Kind::Colour ? "colour" : "mono"; }

// A DC and the pixels behind it. Window surfaces are a buffer DC with an origin and a clip inside
// a larger buffer; bitmap surfaces a memory DC with the bitmap selected (device = bitmap pixels).
class Surface {
public:
    Surface(Kind kind, int width, int height, Point origin, Rect clip) : kind_(kind) {
        if (kind == Kind::Window) {
            buffer_ = std::make_shared<PixelBuffer>(width, height);
            dc_ = win16::gdi::create_buffer_dc(buffer_, origin, clip, HWND());
            origin_ = origin;
            bounds_ = clip;
        } else {
            memory_ = std::make_unique<gdi_test::MemoryDc>(width, height, kind == Kind::Mono);
            dc_ = memory_->dc();
            bounds_ = Rect{0, 0, width, height};
        }
    }
    ~Surface() {
        if (buffer_) DeleteDC(dc_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return dc_; }
    PixelBuffer& pixels() const { return buffer_ ? *buffer_ : memory_->pixels(); }
    Point origin() const { return origin_; }
    Rect bounds() const { return bounds_; }  // device coordinates the DC may touch
    bool mono() const { return kind_ == Kind::Mono; }
    Kind kind() const { return kind_; }
    // What a colour becomes when drawn here.
    uint32_t device(uint32_t rgb) const { return mono() ? on_mono(rgb) : rgb; }

    void fill_random(std::mt19937& rng) {
        // A few colours that repeat (so that background-colour matches happen) and some that do not.
        static constexpr uint32_t kCommon[] = {0x000000, 0xFFFFFF, 0xC0C0C0, 0x008080, 0xFF0000, 0x123456};
        for (uint32_t& p : pixels().pixels) {
            const uint32_t r = static_cast<uint32_t>(rng());
            p = mono() ? ((r & 1) ? 0xFFFFFFu : 0u) : (r & 8) ? kCommon[(r >> 4) % 6] : (r >> 8) & 0xFFFFFF;
        }
    }

private:
    Kind kind_;
    HDC dc_{};
    std::shared_ptr<PixelBuffer> buffer_;
    std::unique_ptr<gdi_test::MemoryDc> memory_;
    Point origin_{0, 0};
    Rect bounds_;
};

std::unique_ptr<Surface> destination(Kind kind) {
    return std::make_unique<Surface>(kind, 48, 40, Point{6, 5}, Rect{5, 4, 41, 35});
}
std::unique_ptr<Surface> source(Kind kind) {
    return std::make_unique<Surface>(kind, 30, 26, Point{-4, 2}, Rect{3, 2, 27, 22});
}

// ----- one operation, its reference result and the engine's

struct Colours {
    bool null_brush = false;
    uint32_t brush = 0;                 // RGB
    uint32_t text = 0, background = 0;  // the destination DC's
    uint32_t source_background = 0;     // the source DC's
};

struct Operation {
    enum class Call { BitBlt, StretchBlt, PatBlt } call;
    uint8_t code;
    int x, y, w, h;      // destination, logical
    int xs, ys, ws, hs;  // source, logical (ws, hs: StretchBlt only)

    std::string describe() const {
        static const char* names[] = {"BitBlt", "StretchBlt", "PatBlt"};
        char text[160];
        std::snprintf(text, sizeof text, "%s code 0x%02X to (%d,%d %dx%d) from (%d,%d %dx%d)",
                      names[static_cast<int>(call)], code, x, y, w, h, xs, ys, ws, hs);
        return text;
    }
};

// Where the source pixel for destination offset i along one axis comes from: the nearest pixel
// by centres, counted from the far end when mirrored.
int source_position(int i, int to_size, int from_begin, int from_size, bool mirror) {
    const int f = static_cast<int>((2 * int64_t{i} + 1) * from_size / (2 * int64_t{to_size}));
    return mirror ? from_begin + from_size - 1 - f : from_begin + f;
}

uint32_t converted(uint32_t pixel, const Surface& from, const Surface& to, const Colours& c) {
    if (from.mono() && !to.mono()) return pixel ? to.device(c.background) : to.device(c.text);
    if (!from.mono() && to.mono()) return pixel == from.device(c.source_background) ? 0xFFFFFFu : 0u;
    return pixel;
}

// The expected destination after op, worked out pixel by pixel.
PixelBuffer reference(const Operation& op, const Surface& dst, const Surface* src, const Colours& c) {
    PixelBuffer out = dst.pixels();
    if (op.call == Operation::Call::PatBlt && needs_source(op.code)) return out;  // refused
    if (needs_pattern(op.code) && c.null_brush) return out;                     // draws nothing
    const uint32_t pattern = c.null_brush ? 0 : dst.device(c.brush);

    const Rect to = shifted(from_corners(op.x, op.y, op.x + op.w, op.y + op.h), dst.origin());
    const Rect area = overlap(to, dst.bounds());  // the loops below run only when it is not empty
    if (!needs_source(op.code)) {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                out.row(y)[x] = reference_rop(op.code, pattern, 0, out.row(y)[x]);
        return out;
    }
    const bool stretch = op.call == Operation::Call::StretchBlt;
    const int ws = stretch ? op.ws : op.w, hs = stretch ? op.hs : op.h;
    const Rect from = shifted(from_corners(op.xs, op.ys, op.xs + ws, op.ys + hs), src->origin());
    if (to.empty() || from.empty()) return out;
    const bool mirror_x = (op.w < 0) != (ws < 0), mirror_y = (op.h < 0) != (hs < 0);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const int sx = source_position(x - to.left, to.width(), from.left, from.width(), mirror_x);
            const int sy = source_position(y - to.top, to.height(), from.top, from.height(), mirror_y);
            if (!src->bounds().contains({sx, sy})) continue;  // no source pixel: left alone
            const uint32_t s = converted(src->pixels().row(sy)[sx], *src, dst, c);
            out.row(y)[x] = reference_rop(op.code, pattern, s, out.row(y)[x]);
        }
    return out;
}

BOOL run(const Operation& op, const Surface& dst, const Surface* src) {
    switch (op.call) {
    case Operation::Call::BitBlt: return BitBlt(dst.dc(), op.x, op.y, op.w, op.h, src->dc(), op.xs, op.ys, op.code << 16);
    case Operation::Call::StretchBlt:
        return StretchBlt(dst.dc(), op.x, op.y, op.w, op.h, src->dc(), op.xs, op.ys, op.ws, op.hs, op.code << 16);
    case Operation::Call::PatBlt: return PatBlt(dst.dc(), op.x, op.y, op.w, op.h, op.code << 16);
    }
    return FALSE;
}

int between(std::mt19937& rng, int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); }

// An extent of either sign, now and then zero.
int extent(std::mt19937& rng, int most) {
    if (rng() % 20 == 0) return 0;
    const int size = between(rng, 1, most);
    return rng() % 2 ? size : -size;
}

Operation random_operation(Operation::Call call, uint8_t code, std::mt19937& rng) {
    Operation op{call, code, 0, 0, 0, 0, 0, 0, 0, 0};
    // Mostly over the surfaces, often reaching past their edges (and their clips) on any side.
    op.x = between(rng, -8, 38);
    op.y = between(rng, -8, 32);
    op.w = extent(rng, 36);
    op.h = extent(rng, 30);
    op.xs = between(rng, -4, 30);
    op.ys = between(rng, -4, 26);
    op.ws = extent(rng, 30);
    op.hs = extent(rng, 26);
    return op;
}

Colours random_colours(std::mt19937& rng, const Surface* src) {
    Colours c;
    c.null_brush = rng() % 16 == 0;
    c.brush = static_cast<uint32_t>(rng()) & 0xFFFFFF;
    c.text = static_cast<uint32_t>(rng()) & 0xFFFFFF;
    c.background = static_cast<uint32_t>(rng()) & 0xFFFFFF;
    // Half the time a colour the source really has, so that colour-to-mono finds matches.
    const auto& sp = src ? src->pixels().pixels : std::vector<uint32_t>{};
    c.source_background = !sp.empty() && rng() % 2 ? sp[rng() % sp.size()] : static_cast<uint32_t>(rng()) & 0xFFFFFF;
    return c;
}

void apply_colours(const Colours& c, const Surface& dst, const Surface* src) {
    HBRUSH brush = c.null_brush ? HBRUSH(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(colorref_of(c.brush));
    DeleteObject(SelectObject(dst.dc(), brush));  // the previous one is ours or a stock object
    SetTextColor(dst.dc(), colorref_of(c.text));
    SetBkColor(dst.dc(), colorref_of(c.background));
    if (src) SetBkColor(src->dc(), colorref_of(c.source_background));
}

// The fast paths only differ from the general one for these codes; they run both ways.
bool has_fast_path(uint8_t code) {
    for (uint8_t fast : {0xCC, 0xF0, 0x5A, 0x66, 0x55, 0x00, 0xFF, 0x88, 0xEE, 0xBB, 0x33, 0x99})
        if (code == fast) return true;
    return false;
}

struct Pairing {
    Kind to;
    Kind from;
};
void PrintTo(const Pairing& p, std::ostream* out) { *out << name_of(p.to) << " from " << name_of(p.from); }

class RasterReference : public ::testing::TestWithParam<Pairing> {
protected:
    void TearDown() override { win16::gdi::state().generic_rops = false; }
    win16::testing::ScopedSystem system{64, 48};
};

// Every code, a fresh random rectangle for each, through BitBlt and StretchBlt from the source
// kind and through PatBlt.
TEST_P(RasterReference, EveryCodeMatchesItsTruthTable) {
    const Pairing pairing = GetParam();
    const auto dst = destination(pairing.to);
    const auto src = source(pairing.from);
    std::mt19937 rng(static_cast<unsigned>(1000 + 10 * static_cast<int>(pairing.to) + static_cast<int>(pairing.from)));
    int checked = 0, drawing = 0, changed = 0;
    for (auto call : {Operation::Call::BitBlt, Operation::Call::StretchBlt, Operation::Call::PatBlt}) {
        // PatBlt does not read the source: once per destination kind is enough.
        if (call == Operation::Call::PatBlt && pairing.from != Kind::Window) continue;
        for (int code = 0; code < 256; ++code) {
            for (bool generic : {false, true}) {
                if (generic && !has_fast_path(static_cast<uint8_t>(code))) continue;
                win16::gdi::state().generic_rops = generic;
                dst->fill_random(rng);
                src->fill_random(rng);
                const Operation op = random_operation(call, static_cast<uint8_t>(code), rng);
                const Colours colours = random_colours(rng, src.get());
                apply_colours(colours, *dst, src.get());
                const PixelBuffer expected = reference(op, *dst, src.get(), colours);
                const PixelBuffer source_before = src->pixels();
                const bool refused = call == Operation::Call::PatBlt && needs_source(op.code);
                drawing += !refused;
                changed += gdi_test::first_difference(dst->pixels(), expected) != "";

                const BOOL result = run(op, *dst, src.get());
                const std::string what = op.describe() + (generic ? " (general path)" : "");
                ASSERT_EQ(result, refused ? FALSE : TRUE) << what;
                ASSERT_EQ(gdi_test::first_difference(dst->pixels(), expected), "") << what;
                ASSERT_EQ(gdi_test::first_difference(src->pixels(), source_before), "") << what << ": the source changed";
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 2 * 256);
    // The rectangles are random, not pointless: many operations really change pixels (the rest
    // miss a surface, read no source pixel, or have a code that keeps the destination).
    EXPECT_GT(changed, drawing / 3) << changed << " of " << drawing;
    DeleteObject(SelectObject(dst->dc(), GetStockObject(WHITE_BRUSH)));
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, RasterReference,
    ::testing::Values(Pairing{Kind::Window, Kind::Window}, Pairing{Kind::Window, Kind::Colour},
                      Pairing{Kind::Window, Kind::Mono}, Pairing{Kind::Colour, Kind::Window},
                      Pairing{Kind::Colour, Kind::Colour}, Pairing{Kind::Colour, Kind::Mono},
                      Pairing{Kind::Mono, Kind::Window}, Pairing{Kind::Mono, Kind::Colour},
                      Pairing{Kind::Mono, Kind::Mono}),
    [](const auto& info) { return std::string(name_of(info.param.to)) + "_from_" + name_of(info.param.from); });

// The reference itself, on the codes everyone knows, so that a mistake in it cannot hide one in
// the engine.
TEST(RasterReferenceItself, KnownCodesDoWhatTheirNamesSay) {
    const uint32_t p = 0xF0F0F0, s = 0xCCCCCC, d = 0xAAAAAA;
    struct Case {
        DWORD rop;
        uint32_t expected;
    };
    const Case cases[] = {
        {SRCCOPY, s},          {SRCPAINT, s | d},        {SRCAND, s & d},  {SRCINVERT, s ^ d},
        {PATCOPY, p},          {PATINVERT, p ^ d},       {DSTINVERT, ~d & 0xFFFFFF},
        {BLACKNESS, 0},        {WHITENESS, 0xFFFFFF},    {NOTSRCCOPY, ~s & 0xFFFFFF},
        {MERGECOPY, p & s},    {MERGEPAINT, (~s & 0xFFFFFF) | d},
    };
    for (const Case& c : cases) EXPECT_EQ(reference_rop(static_cast<uint8_t>(c.rop >> 16), p, s, d), c.expected) << std::hex << c.rop;
    EXPECT_FALSE(needs_source(static_cast<uint8_t>(PATINVERT >> 16)));
    EXPECT_TRUE(needs_pattern(static_cast<uint8_t>(PATINVERT >> 16)));
    EXPECT_FALSE(needs_pattern(static_cast<uint8_t>(SRCCOPY >> 16)));
    EXPECT_EQ(on_mono(0x808080), 0xFFFFFFu);
    EXPECT_EQ(on_mono(0x7F7F7F), 0u);
}

}  // namespace
