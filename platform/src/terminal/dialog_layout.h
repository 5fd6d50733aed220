// Where each control's text goes on the terminal. A template is measured in a proportional
// font, so a row of cells holds less than the template's line: each control's text goes on the
// row that holds the middle of its line, a label goes on the row of the box it labels, a label
// longer than its cells runs on into free cells and, where it must, pushes the start of its
// box to the right.
#pragma once

#include <talwin/window_view.h>

#include <vector>

namespace talterm {

struct ControlPlace {
    int row = 0;        // the row of the control's text (a box's field, a button's label)
    int textRight = 0;  // labels, check boxes, radio buttons: the cell their text stops before
    int fieldLeft = 0;  // edit boxes and drop-down lists: the cell their field starts in
};

class DialogLayout {
public:
    explicit DialogLayout(const talwin::view::DialogView& dialog);

    const ControlPlace& Of(const talwin::view::ControlView& control) const;
    // The drop-down list's cells when it is open: below its field, as many rows as its
    // template height holds (and at least a few), framed.
    RECT DropDownCells(const talwin::view::ControlView& combo) const;

private:
    const talwin::view::DialogView& dialog_;
    std::vector<ControlPlace> places_;
};

// Where a list box's entries go: inside its frame when it has one and room for it.
RECT ListInside(const talwin::view::ControlView& list);
// The cells before each entry's text that hold its selection mark (a multiple-selection list's).
int ListMarkWidth(const talwin::view::ControlView& list);

// The closed part of a drop-down list, in dialog units: the rest of its height is the list.
inline constexpr int kComboFieldHeight = 12;

}  // namespace talterm
