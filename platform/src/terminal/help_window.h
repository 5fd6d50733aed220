// The help viewer: a window of its own over the dialogs, with the topic that a dialog asked for
// (or word that there is none), scrolled with the arrows, Page Up and Page Down, closed with
// Esc or Enter.
#pragma once

#include "overlay.h"

#include <talwin/frontend.h>

#include <string>
#include <vector>

namespace talterm {

class HelpWindow : public Overlay {
public:
    explicit HelpWindow(const talwin::HelpRequest& request);

    void Draw(Canvas& canvas) override;
    // Something (true) when the key closed the window.
    std::optional<bool> Handle(const Key& key);

private:
    std::wstring title_;
    std::wstring text_;
    std::vector<std::wstring> lines_;
    int laidOutWidth_ = -1;
    int first_ = 0;
    int page_ = 1;
    RECT frame_{};
    RECT closeButton_{};
};

}  // namespace talterm
