// The rectangle helpers, with the platform's convention pinned: right and bottom are outside.
#include <gtest/gtest.h>

#include "win16.h"

namespace {

// Goes through SetRect, which takes int coordinates, so a test can pass values wider than the
// 16-bit fields and see how they are narrowed.
RECT make(int left, int top, int right, int bottom) {
    RECT r;
    SetRect(&r, left, top, right, bottom);
    return r;
}

// Compares field by field instead of calling EqualRect, so a failure names the edge that is wrong
// and the check does not depend on another function under test.
void expect_rect(const RECT& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

// Prefilled into destinations before a call. No expected result equals it, so a function that
// returns without writing its destination is caught.
constexpr RECT kGarbage{-7, -7, -7, -7};

TEST(Rect, PointsOnTheRightAndBottomEdgesAreOutside) {
    const RECT r = make(10, 20, 30, 40);
    struct Case {
        int16_t x, y;
        BOOL inside;
    };
    // Inside are x from 10 to 29 and y from 20 to 39. The first row holds the four corner pixels,
    // and the FALSE cases step just past one edge or, at 30,40, past two.
    const Case cases[] = {
        {10, 20, TRUE},  {29, 39, TRUE},  {29, 20, TRUE},  {10, 39, TRUE},
        {30, 20, FALSE}, {10, 40, FALSE}, {30, 40, FALSE}, {9, 25, FALSE},
        {15, 19, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PtInRect(&r, POINT{c.x, c.y}), c.inside) << c.x << "," << c.y;
    }
    // Left equals right, so no x can be at least 5 and below 5 at once: even the rectangle's own
    // top left corner is outside.
    const RECT empty = make(5, 5, 5, 9);
    EXPECT_FALSE(PtInRect(&empty, POINT{5, 5}));
}

TEST(Rect, EmptyMeansNoPixels) {
    struct Case {
        RECT r;
        BOOL empty;
    };
    // One side with no extent is enough to be empty, whether the edges coincide (3 to 3) or are
    // inverted (5 to 4). The last case is a single pixel at negative coordinates.
    const Case cases[] = {
        {{0, 0, 0, 0}, TRUE},    {{0, 0, 1, 1}, FALSE},  {{3, 0, 3, 10}, TRUE},
        {{0, 3, 10, 3}, TRUE},   {{5, 0, 4, 10}, TRUE},  {{0, 5, 10, 4}, TRUE},
        {{-5, -5, -4, -4}, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRectEmpty(&c.r), c.empty)
            << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
    }
    RECT r = make(1, 2, 3, 4);
    SetRectEmpty(&r);
    expect_rect(r, 0, 0, 0, 0);
}

TEST(Rect, IntersectionOfRectangles) {
    struct Case {
        const char* name;
        RECT a, b;
        BOOL result;
        RECT expected;
    };
    // The result takes the larger left and top and the smaller right and bottom: "overlap" gives
    // left max(0, 5) = 5, top 6, right min(10, 20) = 10 and bottom 10. When nothing is shared the
    // destination must be zeroed, not left as it was.
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 6, 20, 20}, TRUE, {5, 6, 10, 10}},
        {"contained", {0, 0, 100, 100}, {10, 20, 30, 40}, TRUE, {10, 20, 30, 40}},
        {"one column shared", {0, 0, 10, 10}, {9, 0, 20, 10}, TRUE, {9, 0, 10, 10}},
        {"touching right edge", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},
        {"touching bottom edge", {0, 0, 10, 10}, {0, 10, 10, 20}, FALSE, {0, 0, 0, 0}},
        {"apart", {0, 0, 10, 10}, {50, 50, 60, 60}, FALSE, {0, 0, 0, 0}},
        {"empty source inside", {0, 0, 10, 10}, {2, 2, 2, 8}, FALSE, {0, 0, 0, 0}},
        {"negative coordinates", {-20, -20, 0, 0}, {-5, -30, 5, -10}, TRUE, {-5, -20, 0, -10}},
    };
    for (const Case& c : cases) {
        RECT dst = kGarbage;
        EXPECT_EQ(IntersectRect(&dst, &c.a, &c.b), c.result) << c.name;
        EXPECT_TRUE(EqualRect(&dst, &c.expected)) << c.name;
        RECT swapped = kGarbage;
        IntersectRect(&swapped, &c.b, &c.a);
        EXPECT_TRUE(EqualRect(&swapped, &c.expected)) << c.name << " (sources swapped)";
    }
}

TEST(Rect, UnionIgnoresEmptyRectangles) {
    struct Case {
        const char* name;
        RECT a, b;
        BOOL result;
        RECT expected;
    };
    // The result spans both sources, unless one is empty. If "empty far away" were counted, the
    // bottom would stretch to 900; if "inverted far away" were, left and top would move to -50.
    const Case cases[] = {
        {"two rectangles", {0, 0, 10, 10}, {20, 5, 30, 40}, TRUE, {0, 0, 30, 40}},
        {"contained", {0, 0, 100, 100}, {10, 20, 30, 40}, TRUE, {0, 0, 100, 100}},
        {"empty far away", {0, 0, 10, 10}, {500, 500, 500, 900}, TRUE, {0, 0, 10, 10}},
        {"inverted far away", {0, 0, 10, 10}, {-50, -50, -60, -60}, TRUE, {0, 0, 10, 10}},
        {"both empty", {3, 3, 3, 3}, {9, 9, 1, 1}, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RECT dst = kGarbage;
        EXPECT_EQ(UnionRect(&dst, &c.a, &c.b), c.result) << c.name;
        EXPECT_TRUE(EqualRect(&dst, &c.expected)) << c.name;
        RECT swapped = kGarbage;
        UnionRect(&swapped, &c.b, &c.a);
        EXPECT_TRUE(EqualRect(&swapped, &c.expected)) << c.name << " (sources swapped)";
    }
}

TEST(Rect, DestinationMayBeASource) {
    RECT a = make(0, 0, 10, 10);
    const RECT b = make(5, 5, 20, 20);
    // The sources have to be read before the destination is written. Clearing the destination
    // first would empty a here, and below it would turn the union into 5, 5, 20, 20.
    EXPECT_TRUE(IntersectRect(&a, &a, &b));
    expect_rect(a, 5, 5, 10, 10);
    RECT c = make(0, 0, 10, 10);
    EXPECT_TRUE(UnionRect(&c, &b, &c));
    expect_rect(c, 0, 0, 20, 20);
}

TEST(Rect, OffsetAndInflate) {
    RECT r = make(10, 20, 30, 40);
    OffsetRect(&r, -15, 5);
    expect_rect(r, -5, 25, 15, 45);
    // Inflating moves both sides of an axis: left -5 - 2 = -7 and right 15 + 2 = 17, while the
    // negative amount pulls top to 28 and bottom to 42.
    InflateRect(&r, 2, -3);
    expect_rect(r, -7, 28, 17, 42);
    InflateRect(&r, -20, 0);  // shrunk past itself: inverted, hence empty
    expect_rect(r, 13, 28, -3, 42);
    EXPECT_TRUE(IsRectEmpty(&r));
}

TEST(Rect, CoordinatesWrapAt16Bits) {
    // Only the low 16 bits survive, read as signed: 40000 - 65536 = -25536, -40000 + 65536 =
    // 25536, 65535 becomes -1 and 0x12345 loses its leading 1.
    RECT r = make(40000, -40000, 65535, 0x12345);
    expect_rect(r, -25536, 25536, -1, 0x2345);
    r = make(32760, 0, 32767, 10);
    // The right edge goes from 32767 to -32768 instead of stopping at the limit, which leaves the
    // rectangle inverted.
    OffsetRect(&r, 1, 0);
    expect_rect(r, 32761, 0, -32768, 10);
    // Bottom is 10 + 32767 = 32777, which wraps to -32759; top reaches -32767 without wrapping.
    InflateRect(&r, 0, 32767);
    expect_rect(r, 32761, -32767, -32768, -32759);
}

TEST(Rect, EqualAndCopy) {
    const RECT base = make(1, 2, 3, 4);
    // Each one differs from base in a single field, so a comparison that skips any of the four
    // fails.
    const RECT differing[] = {make(9, 2, 3, 4), make(1, 9, 3, 4), make(1, 2, 9, 4),
                              make(1, 2, 3, 9)};
    for (const RECT& other : differing) EXPECT_FALSE(EqualRect(&base, &other));
    RECT copy = kGarbage;
    CopyRect(&copy, &base);
    EXPECT_TRUE(EqualRect(&copy, &base));
    // Two empty rectangles of different places are different rectangles.
    const RECT e1 = make(0, 0, 0, 0), e2 = make(5, 5, 5, 5);
    EXPECT_FALSE(EqualRect(&e1, &e2));
}

TEST(Rect, NullPointersAreRefused) {
    RECT r = make(0, 0, 10, 10);
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
    EXPECT_FALSE(IntersectRect(nullptr, &r, &r));
    // A missing source gives an empty intersection, and the destination is still written: r is
    // zeroed and has to be set up again for the next check.
    EXPECT_FALSE(IntersectRect(&r, nullptr, &r));
    expect_rect(r, 0, 0, 0, 0);
    r = make(0, 0, 10, 10);
    // A null source counts as an empty rectangle, so the union is the other source, which is also
    // the destination here.
    EXPECT_TRUE(UnionRect(&r, nullptr, &r));
    expect_rect(r, 0, 0, 10, 10);
    EXPECT_FALSE(EqualRect(nullptr, &r));
    // These calls have no result to check; the test passes if they return without touching the
    // null pointer. The last one has a valid destination but no source, and r must keep its value.
    SetRect(nullptr, 1, 2, 3, 4);
    SetRectEmpty(nullptr);
    OffsetRect(nullptr, 1, 1);
    InflateRect(nullptr, 1, 1);
    CopyRect(nullptr, &r);
    CopyRect(&r, nullptr);
    expect_rect(r, 0, 0, 10, 10);
}

}  // namespace
