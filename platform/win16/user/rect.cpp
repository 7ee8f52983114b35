// The rectangle helpers. A RECT holds its left and top edges and excludes its right and bottom
// ones: {0, 0, 10, 5} covers 10 x 5 pixels, and a rectangle with right <= left or
// bottom <= top is empty. Coordinates are 16-bit and wrap as on the platform. A null pointer
// makes a helper do nothing and answer FALSE.
#include <algorithm>

#include "win16.h"

namespace {

int16_t word(int value) {
    return static_cast<int16_t>(value);
}

bool is_empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

void SetRect(LPRECT r, int left, int top, int right, int bottom) {
    if (r) *r = RECT{word(left), word(top), word(right), word(bottom)};
}

void SetRectEmpty(LPRECT r) {
    if (r) *r = RECT{0, 0, 0, 0};
}

BOOL IsRectEmpty(LPCRECT r) {
    return !r || is_empty(*r) ? TRUE : FALSE;
}

BOOL PtInRect(LPCRECT r, POINT p) {
    if (!r) return FALSE;
    return p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom ? TRUE : FALSE;
}

void OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return;
    SetRect(r, r->left + dx, r->top + dy, r->right + dx, r->bottom + dy);
}

// Positive amounts grow the rectangle on every side, negative ones shrink it.
void InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return;
    SetRect(r, r->left - dx, r->top - dy, r->right + dx, r->bottom + dy);
}

// dst may be one of the sources.
BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst) return FALSE;
    if (!a || !b || is_empty(*a) || is_empty(*b)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    const RECT overlap{std::max(a->left, b->left), std::max(a->top, b->top),
                       std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (is_empty(overlap)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = overlap;
    return TRUE;
}

// The smallest rectangle holding both; an empty source adds nothing. dst may be one of the
// sources.
BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst) return FALSE;
    const bool a_empty = !a || is_empty(*a);
    const bool b_empty = !b || is_empty(*b);
    if (a_empty && b_empty) {
        SetRectEmpty(dst);
        return FALSE;
    }
    if (a_empty || b_empty) {
        *dst = a_empty ? *b : *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL EqualRect(LPCRECT a, LPCRECT b) {
    if (!a || !b) return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right &&
                   a->bottom == b->bottom
               ? TRUE
               : FALSE;
}

void CopyRect(LPRECT dst, LPCRECT src) {
    if (dst && src) *dst = *src;
}
