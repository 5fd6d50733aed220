// What the desktop program reads off a view without a display: dialog units in pixels, the
// labels that name the boxes for a screen reader, and "&" mnemonics in GTK's form.
#include "dialog_geometry.h"
#include "mnemonic_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop {
namespace {

TEST(DesktopLayout, BaseUnitsAreTheHomeSystemsRoundedAverage) {
    // 52 letters 312 pixels wide: 6 on average; 338 (6.5) rounds up to 7, 337 down to 6.
    EXPECT_EQ(BaseUnitsFromFont(312, 13).x, 6);
    EXPECT_EQ(BaseUnitsFromFont(338, 13).x, 7);
    EXPECT_EQ(BaseUnitsFromFont(337, 13).x, 6);
    EXPECT_EQ(BaseUnitsFromFont(312, 13).y, 13);
    EXPECT_EQ(BaseUnitsFromFont(0, 0).x, 1);
}

TEST(DesktopLayout, UnitsBecomePixelsEdgeByEdgeSoThatTouchingControlsTouch) {
    BaseUnits base{7, 17};
    // x*7/4 and y*17/8, halves away from zero.
    EXPECT_EQ(UnitsToPixels(Rect{79, 10, 196, 22}, base), (Rect{138, 21, 343, 47}));
    Rect left = UnitsToPixels(Rect{10, 10, 61, 24}, base);
    Rect right = UnitsToPixels(Rect{61, 10, 100, 24}, base);
    EXPECT_EQ(left.right, right.left);
    EXPECT_EQ(UnitsToPixels(Rect{-2, -1, 0, 0}, base), (Rect{-4, -2, 0, 0}));
    EXPECT_EQ(CellsToPixels(Rect{1, 2, 3, 4}, base), (Rect{7, 34, 21, 68}));
}

ControlModel Control(ControlKind kind, std::string text, Rect units) {
    ControlModel control;
    control.kind = kind;
    control.text = std::move(text);
    control.units = units;
    return control;
}

struct LabelCase {
    const char* name;
    std::vector<ControlModel> controls;  // the control to name first
    int label;                           // index of the label that names it, -1 none
};

TEST(DesktopLayout, EachBoxIsNamedByTheLabelBeforeItAboveItOrTheGroupAroundIt) {
    using K = ControlKind;
    const std::vector<LabelCase> cases = {
        // The DSN Setup dialog: labels come last in the template, beside their boxes.
        {"edit with its label beside",
         {Control(K::Edit, "", {79, 10, 196, 22}), Control(K::Static, "Data &Source Name: ", {10, 11, 78, 20}),
          Control(K::Static, "&Description:", {10, 29, 52, 37})},
         1},
        {"drop-down list in a group, its label beside",
         {Control(K::ComboBox, "", {76, 93, 182, 148}), Control(K::GroupBox, "Database", {10, 75, 196, 131}),
          Control(K::Static, "Database &Name:", {18, 95, 71, 103})},
         2},
        // The Add data file location dialog: the label stands above the box.
        {"edit with its label above",
         {Control(K::Edit, "", {10, 20, 163, 32}), Control(K::Static, "Data &File Location:", {10, 10, 75, 18})},
         1},
        // The Create Database dialog: boxes named by their group boxes only.
        {"edit in a group box",
         {Control(K::Edit, "", {20, 73, 201, 85}), Control(K::GroupBox, "Dictionary &Location", {10, 60, 271, 95}),
          Control(K::Static, "Corvex &security policy:", {10, 45, 86, 53})},
         1},
        {"list in the innermost group box",
         {Control(K::ListBox, "", {20, 120, 201, 175}), Control(K::GroupBox, "Outer", {0, 0, 300, 200}),
          Control(K::GroupBox, "Data &File Locations", {10, 103, 271, 185})},
         2},
        {"a label far above names nothing", {Control(K::Edit, "", {10, 60, 100, 72}), Control(K::Static, "Far", {10, 10, 100, 18})}, -1},
        {"a button names itself", {Control(K::PushButton, "&Create...", {132, 110, 182, 124}), Control(K::Static, "Label", {10, 110, 120, 118})}, -1},
    };
    for (const LabelCase& row : cases) {
        SCOPED_TRACE(row.name);
        DialogModel dialog;
        dialog.controls = row.controls;
        EXPECT_EQ(LabelFor(dialog, 0), row.label);
    }
}

// What a screen reader is told a control belongs to: the group box around it, and for a button
// without words (a browse button) the box it stands after.
TEST(DesktopLayout, GroupBoxesAndTheBoxABrowseButtonFills) {
    using K = ControlKind;
    DialogModel add;
    add.controls = {Control(K::Edit, "", {10, 20, 163, 32}), Control(K::PushButton, "OK", {34, 44, 84, 58}),
                    Control(K::PushButton, "...", {163, 20, 176, 32}), Control(K::Static, "Data &File Location:", {10, 10, 75, 18})};
    EXPECT_EQ(BoxBefore(add, 2), 0);
    EXPECT_EQ(BoxBefore(add, 1), -1);  // below the box, not after it
    EXPECT_EQ(GroupBoxOf(add, 0), -1);

    DialogModel options;
    options.controls = {Control(K::GroupBox, "Outer", {0, 0, 300, 200}), Control(K::GroupBox, "DSN Open Mode", {10, 10, 150, 80}),
                        Control(K::RadioButton, "&Normal", {20, 20, 100, 30}), Control(K::CheckBox, "&Translate", {10, 120, 100, 130}),
                        // A drop-down list whose open list reaches below the frame.
                        Control(K::ComboBox, "", {20, 60, 100, 115})};
    EXPECT_EQ(GroupBoxOf(options, 2), 1);  // the innermost
    EXPECT_EQ(GroupBoxOf(options, 3), 0);
    EXPECT_EQ(GroupBoxOf(options, 1), -1);  // a group box belongs to no other
    EXPECT_EQ(GroupBoxOf(options, 4), 1);
}

TEST(DesktopLayout, MnemonicsInGtksFormAndAsAPersonReadsThem) {
    struct Case {
        const char* text;
        const char* gtk;
        const char* plain;
        char letter;
    };
    const std::vector<Case> cases = {
        {"&Options...", "_Options...", "Options...", 'o'},
        {"Data &Source Name: ", "Data _Source Name: ", "Data Source Name:", 's'},
        {"Use OEM/ANSI &Conversion", "Use OEM/ANSI _Conversion", "Use OEM/ANSI Conversion", 'c'},
        {"Salt && &Pepper", "Salt & _Pepper", "Salt & Pepper", 'p'},
        {"snake_case &x", "snake__case _x", "snake_case x", 'x'},
        {"OK", "OK", "OK", 0},
        {"trailing &", "trailing ", "trailing", 0},
        {"  ", "  ", "", 0},
        {"&Ärger", "_Ärger", "Ärger", 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(GtkMnemonicLabel(row.text), row.gtk);
        EXPECT_EQ(PlainLabel(row.text), row.plain);
        EXPECT_EQ(MnemonicLetter(row.text), row.letter);
    }
}

}  // namespace
}  // namespace desktop
