// A message box: its caption in the frame, its icon, its text wrapped to the terminal and its
// buttons, which the arrows, Tab, Enter, Esc, their letters and the mouse press.
#pragma once

#include "overlay.h"

#include <talwin/frontend.h>

#include <string>
#include <vector>

namespace talterm {

class MessageBoxWindow : public Overlay {
public:
    explicit MessageBoxWindow(const talwin::MessageBoxRequest& request);

    void Draw(Canvas& canvas) override;
    // The button the key chose, if it chose one.
    std::optional<int> Handle(const Key& key);

private:
    struct Button {
        int id;
        Label label;
        RECT cells{};  // where it was last drawn
    };

    std::optional<int> Press(size_t index) const { return buttons_[index].id; }
    void Layout(int columns, int rows);

    std::wstring caption_;
    std::wstring text_;
    UINT flags_;
    std::vector<Button> buttons_;
    size_t focus_ = 0;
    std::vector<std::wstring> lines_;
    int firstLine_ = 0;
    int shownLines_ = 0;
    int laidOutColumns_ = -1, laidOutRows_ = -1;
    RECT frame_{};
};

}  // namespace talterm
