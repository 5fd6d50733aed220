#include "dialog_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace desktop {
namespace {

// MulDiv: rounded to the nearest, halves away from zero.
int ScaleRounded(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    // Division truncates toward zero, so a negative product is rounded as a positive one and
    // negated: 35 / 4 gives 9, and -18 / 4 gives -5.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

bool IsLabel(const ControlModel& control) { return control.kind == ControlKind::Static && !control.text.empty(); }

bool NamesItself(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton || kind == ControlKind::GroupBox || kind == ControlKind::Static;
}

// Edges that only touch do not overlap: 10 to 20 and 20 to 30 are apart.
bool OverlapsVertically(const Rect& a, const Rect& b) { return a.top < b.bottom && b.top < a.bottom; }
bool OverlapsHorizontally(const Rect& a, const Rect& b) { return a.left < b.right && b.left < a.right; }
bool Contains(const Rect& outer, const Rect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

}  // namespace

BaseUnits BaseUnitsFromFont(int alphabetWidth, int fontHeight) {
    // The home system takes the 52 letters' width over 26, halves it and rounds up.
    return BaseUnits{std::max(1, (alphabetWidth / 26 + 1) / 2), std::max(1, fontHeight)};
}

Rect UnitsToPixels(const Rect& units, BaseUnits base) {
    // Each edge is scaled by itself, so controls that share an edge in units still share it in
    // pixels.
    return Rect{ScaleRounded(units.left, base.x, 4), ScaleRounded(units.top, base.y, 8), ScaleRounded(units.right, base.x, 4),
                ScaleRounded(units.bottom, base.y, 8)};
}

Rect CellsToPixels(const Rect& cells, BaseUnits base) {
    return Rect{cells.left * base.x, cells.top * base.y, cells.right * base.x, cells.bottom * base.y};
}

int LabelFor(const DialogModel& dialog, int control) {
    const auto& controls = dialog.controls;
    if (control < 0 || control >= static_cast<int>(controls.size()) || NamesItself(controls[control].kind)) return -1;
    const Rect& box = controls[control].units;

    int beside = -1, above = -1, group = -1;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        const ControlModel& other = controls[i];
        const Rect& r = other.units;
        if (IsLabel(other)) {
            // Two units of overlap are tolerated. For a box at left 60 and top 30, a label beside
            // it ends at 62 or less, and one above it ends between 24 and 32. The nearest wins,
            // and the earlier on a tie.
            if (r.right <= box.left + 2 && OverlapsVertically(r, box)) {
                if (beside < 0 || r.right > controls[beside].units.right) beside = i;
            } else if (r.bottom <= box.top + 2 && box.top - r.bottom <= 6 && OverlapsHorizontally(r, box)) {
                if (above < 0 || r.bottom > controls[above].units.bottom) above = i;
            }
        } else if (other.kind == ControlKind::GroupBox && !other.text.empty() && Contains(r, box)) {
            // The innermost group box is the one with the smallest area.
            auto area = [](const Rect& a) { return static_cast<long long>(Width(a)) * Height(a); };
            if (group < 0 || area(r) < area(controls[group].units)) group = i;
        }
    }
    if (beside >= 0) return beside;
    if (above >= 0) return above;
    return group;
}

int GroupBoxOf(const DialogModel& dialog, int control) {
    const auto& controls = dialog.controls;
    if (control < 0 || control >= static_cast<int>(controls.size()) || controls[control].kind == ControlKind::GroupBox) return -1;
    // A drop-down list's template height holds its open list, which may reach below the frame:
    // a control is in the group box that holds its top edge.
    const Rect& units = controls[control].units;
    Rect box{units.left, units.top, units.right, units.top + 1};
    auto area = [](const Rect& a) { return static_cast<long long>(Width(a)) * Height(a); };
    int group = -1;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        const ControlModel& other = controls[i];
        if (other.kind != ControlKind::GroupBox || !Contains(other.units, box)) continue;
        if (group < 0 || area(other.units) < area(controls[group].units)) group = i;
    }
    return group;
}

int BoxBefore(const DialogModel& dialog, int control) {
    const auto& controls = dialog.controls;
    if (control < 0 || control >= static_cast<int>(controls.size())) return -1;
    const Rect& button = controls[control].units;
    int found = -1;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        const ControlModel& other = controls[i];
        bool isBox = other.kind == ControlKind::Edit || other.kind == ControlKind::ComboBox || other.kind == ControlKind::ListBox;
        const Rect& r = other.units;
        if (!isBox || r.right > button.left + 2 || button.left - r.right > 6 || !OverlapsVertically(r, button)) continue;
        if (found < 0 || r.right > controls[found].units.right) found = i;
    }
    return found;
}

}  // namespace desktop
