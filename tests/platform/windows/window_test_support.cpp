/*
 * Reads a dialog's template id through the view, or 0 without one.
 */
#include "window_test_support.h"

#include <talwin/window_view.h>

namespace wintest {

int ProbeFrontEnd::TemplateOf(HWND dialog) {
    auto view = talwin::view::Dialog(dialog);
    return view ? view->templateId : 0;
}

}  // namespace wintest
