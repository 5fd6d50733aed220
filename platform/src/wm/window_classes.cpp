/*
 * Makes the window object for a class name, ignoring case: five names give their control, any
 * other name a PlainWindow, which is no error.
 */
#include "controls.h"

#include "text_compare.h"

namespace talwin::wm {
namespace {

class PlainWindow : public Window {
public:
    PlainWindow() : Window(WindowKind::Plain) {}
};

}  // namespace

std::shared_ptr<Window> MakeWindowOfClass(std::string_view className) {
    std::shared_ptr<Window> window;
    if (EqualsNoCase(className, "EDIT")) window = std::make_shared<EditControl>();
    else if (EqualsNoCase(className, "BUTTON")) window = std::make_shared<ButtonControl>();
    else if (EqualsNoCase(className, "STATIC")) window = std::make_shared<StaticControl>();
    else if (EqualsNoCase(className, "COMBOBOX")) window = std::make_shared<ComboBoxControl>();
    else if (EqualsNoCase(className, "LISTBOX")) window = std::make_shared<ListBoxControl>();
    else window = std::make_shared<PlainWindow>();
    // Kept as the caller spelled it: "edit" makes an EditControl but stays "edit" here.
    window->className = std::string(className);
    return window;
}

}  // namespace talwin::wm
