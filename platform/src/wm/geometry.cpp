/*
 * Converts dialog units to cells, and finds a window's place on the screen by adding up the client
 * origins of its parents. ScreenRect and ClientScreenRect call each other, one level up each time,
 * until a window that is no child ends the climb.
 */
#include "geometry.h"

#include "registry.h"

namespace talwin::wm {
namespace {

// The nearest whole number of `v / d`, a half rounding up, for negative values too.
int RoundedQuotient(int v, int d) {
    // Computes floor((2v + d) / 2d). Division truncates toward zero, so a negative remainder needs
    // one less: -3 over 4 gives -2 / 8, truncated to 0, then -1.
    long long twice = 2LL * v + d;
    long long divisor = 2LL * d;
    long long quotient = twice / divisor;
    if (twice % divisor != 0 && twice < 0) --quotient;
    return static_cast<int>(quotient);
}

}  // namespace

int HorizontalUnitsToCells(int units) { return RoundedQuotient(units, 4); }
int VerticalUnitsToCells(int units) { return RoundedQuotient(units, 8); }

RECT UnitsToCells(int x, int y, int cx, int cy) {
    RECT cells{HorizontalUnitsToCells(x), VerticalUnitsToCells(y), HorizontalUnitsToCells(x + cx),
               VerticalUnitsToCells(y + cy)};
    // A narrow control can round to nothing: x 0 and cx 1 give edges 0 and 0, widened to 1.
    if (cx > 0 && cells.right <= cells.left) cells.right = cells.left + 1;
    if (cy > 0 && cells.bottom <= cells.top) cells.bottom = cells.top + 1;
    return cells;
}

RECT Offset(RECT rect, LONG dx, LONG dy) { return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy}; }

RECT ScreenRect(const Window& window) {
    if (window.Kind() == WindowKind::Desktop) return Desktop().rect;
    if (!window.IsChild()) return window.rect;
    auto parent = FindWindow(window.parent);
    if (!parent) return window.rect;
    RECT client = ClientScreenRect(*parent);
    return Offset(window.rect, client.left, client.top);
}

RECT ClientScreenRect(const Window& window) {
    RECT outer = ScreenRect(window);
    return RECT{outer.left + window.frame.left, outer.top + window.frame.top, outer.right - window.frame.right,
                outer.bottom - window.frame.bottom};
}

}  // namespace talwin::wm
