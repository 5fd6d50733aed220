// The terminal front end: the dialogs of the window manager, message boxes, the folder browser
// and the help viewer, drawn on a terminal with ncurses and worked with its keyboard and mouse.
// Curses mode lasts while something is shown; the terminal is handed back between times.
#pragma once

#include "dialog_state.h"
#include "overlay.h"
#include "terminal_screen.h"

#include <talwin/frontend.h>

#include <map>
#include <memory>
#include <vector>

namespace talterm {

class TerminalFrontEnd final : public talwin::FrontEnd {
public:
    explicit TerminalFrontEnd(std::unique_ptr<TerminalScreen> screen);
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    int ShowMessageBox(const talwin::MessageBoxRequest& request) override;
    void CursorChanged(int cursorId) override;
    void DialogOpened(HWND dialog) override;
    void DialogEnded(HWND dialog, INT_PTR result) override;
    bool WaitForInput(HWND dialog) override;
    talwin::FolderBrowserAnswer BrowseForFolder(const talwin::FolderBrowserRequest& request) override;
    void ShowHelp(const talwin::HelpRequest& request) override;
    RECT DesktopRect() const override;
    // The screen shows each label where it stands, and the templates put their labels last:
    // a label's letter goes to the box it stands before.
    talwin::LabelMnemonics LabelMnemonicRule() const override { return talwin::LabelMnemonics::ControlBeside; }

private:
    class Showing;
    class OverlayOnTop;

    // Shows a window of the front end's own, made from `arguments`, over everything else, and
    // gives its keys to it until it answers; `failed` when it cannot be shown or the terminal
    // goes away first.
    template <typename Window, typename Answer, typename... Arguments>
    Answer RunOverlay(Answer failed, const Arguments&... arguments);
    void Redraw();
    void PanToFocus(const talwin::view::DialogView& top, DialogState& state, int columns, int rows);
    void LeaveWhenIdle();

    std::unique_ptr<TerminalScreen> screen_;
    std::map<HWND, DialogState> dialogs_;
    std::vector<Overlay*> overlays_;
    int openDialogs_ = 0;
    int showing_ = 0;
    bool busy_ = false;
};

}  // namespace talterm
