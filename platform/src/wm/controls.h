// The control classes that dialog templates use. Each answers the messages the library sends
// it as the Win32 control does where the library relies on it, and carries out the user's
// gestures (talwin/user_input.h) with the notifications they bring.
#pragma once

#include "item_list.h"
#include "window.h"

#include <memory>
#include <string_view>
#include <vector>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

// A window of the class named `className` (any case): a control of a predefined class, or a
// plain window for any other name.
std::shared_ptr<Window> MakeWindowOfClass(std::string_view className);

class EditControl : public Window {
public:
    // The limit a box has until EM_LIMITTEXT, and the one EM_LIMITTEXT with 0 gives.
    static constexpr int kDefaultLimit = 32767;
    static constexpr int kLargestLimit = 0x7FFFFFFE;

    EditControl() : Window(WindowKind::Edit) {}
    LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    int Limit() const { return limit_; }
    // Typing at the end of the text, one character at a time (each one an EN_CHANGE) until
    // the next character would pass the limit (EN_MAXTEXT, and the rest is not typed).
    void Type(std::string_view text);
    // The user's edit of the whole text: cut to the limit at a character boundary, with one
    // EN_CHANGE when the text changed.
    void Edit(std::string_view text);

private:
    int limit_ = kDefaultLimit;
};

class ButtonControl : public Window {
public:
    ButtonControl() : Window(WindowKind::Button) {}
    LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    DWORD Type() const { return style & BS_TYPEMASK; }
    bool IsPushButton() const { return Type() == BS_PUSHBUTTON || Type() == BS_DEFPUSHBUTTON; }
    bool IsCheckBox() const;
    bool IsRadioButton() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
    bool IsGroupBox() const { return Type() == BS_GROUPBOX; }
    UINT Check() const { return check_; }
    void SetCheck(UINT check);
    // The click of a user (or BM_CLICK): an automatic box changes its check first, then the
    // dialog hears BN_CLICKED. A group box is not clicked.
    bool Click();

private:
    void ClearOtherRadioButtonsOfGroup();
    UINT check_ = BST_UNCHECKED;
};

class StaticControl : public Window {
public:
    StaticControl() : Window(WindowKind::Static) {}
    LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A label takes no focus: the dialog manager passes over it.
        return message == WM_GETDLGCODE ? DLGC_STATIC : DefaultProcedure(message, wParam, lParam);
    }
};

class ComboBoxControl : public Window {
public:
    ComboBoxControl() : Window(WindowKind::ComboBox) {}
    LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    const ItemList& Items() const { return items_; }
    int Selection() const { return selection_; }
    // The user picks entry `index` from the list: it is selected and the dialog hears
    // CBN_SELCHANGE. Selections the library makes bring no notification.
    bool Choose(int index);

private:
    bool Sorted() const { return (style & CBS_SORT) != 0; }
    void Select(int index);
    ItemList items_;
    int selection_ = -1;
};

class ListBoxControl : public Window {
public:
    ListBoxControl() : Window(WindowKind::ListBox) {}
    LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    const ItemList& Items() const { return items_; }
    bool MultipleSelection() const { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    std::vector<int> SelectedItems() const;
    int Selection() const { return selection_; }  // a single-selection box's
    int HorizontalExtent() const { return horizontalExtent_; }
    // The user's click on entry `index`: a multiple-selection box toggles it, a single one
    // selects it; LBN_SELCHANGE under LBS_NOTIFY.
    bool ClickItem(int index);

private:
    bool Sorted() const { return (style & LBS_SORT) != 0; }
    int Inserted(int index);
    void Removed(int index);
    ItemList items_;
    std::vector<bool> selected_;  // multiple selection: one flag per entry
    int selection_ = -1;          // single selection
    int caret_ = -1;
    int horizontalExtent_ = 0;
};

}  // namespace talwin::wm

#pragma GCC visibility pop
