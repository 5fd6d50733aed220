// What the window tests share: the program's own dialog templates, a dialog procedure that a
// test gives its handling and that records what the dialog heard, and a front end that runs
// a test's body while a dialog waits for input.
#pragma once

#include <windows.h>

#include <talwin/frontend.h>
#include <talwin/resources.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../scripts/test_dialog_ids.h"

namespace wintest {

inline HMODULE UseTestTemplates() {
    HMODULE module = talwin::ModuleFromAddress(&gModuleResources);
    talwin::RegisterModuleResources(module, &gModuleResources);
    return module;
}

// What a dialog procedure heard, as "command 310 0x300" (id, notification code) and
// "initdialog", "ncactivate 1", "destroy", and the messages a test asks to see by name.
struct Heard {
    std::vector<std::string> lines;
    std::vector<WPARAM> commands;  // each WM_COMMAND's wParam, in order
    void Clear() {
        lines.clear();
        commands.clear();
    }
};

inline Heard& Log() {
    static Heard heard;
    return heard;
}

// The handling a test gives the dialogs it opens; returns what the procedure returns.
using Handler = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;
inline Handler& CurrentHandler() {
    static Handler handler;
    return handler;
}

inline std::string CommandLine(WPARAM wParam) {
    char text[48];
    std::snprintf(text, sizeof text, "command %d 0x%X", static_cast<int>(static_cast<short>(LOWORD(wParam))), HIWORD(wParam));
    return text;
}

inline INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: Log().lines.push_back("initdialog"); break;
    case WM_COMMAND:
        Log().lines.push_back(CommandLine(wParam));
        Log().commands.push_back(wParam);
        break;
    case WM_NCACTIVATE: Log().lines.push_back("ncactivate " + std::to_string(wParam)); break;
    case WM_DESTROY: Log().lines.push_back("destroy"); break;
    case WM_HELP: Log().lines.push_back("help " + std::to_string(reinterpret_cast<const HELPINFO*>(lParam)->iCtrlId)); break;
    default: break;
    }
    if (CurrentHandler()) return CurrentHandler()(dialog, message, wParam, lParam);
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Runs `body` with each dialog that waits for input (one call per wait); the body returns
// false when no more input will come. Every other question fails the test.
class ProbeFrontEnd : public talwin::FrontEnd {
public:
    ProbeFrontEnd() : previous_(talwin::SetFrontEnd(this)) {}
    ~ProbeFrontEnd() override { talwin::SetFrontEnd(previous_); }
    ProbeFrontEnd(const ProbeFrontEnd&) = delete;
    ProbeFrontEnd& operator=(const ProbeFrontEnd&) = delete;

    std::function<bool(HWND)> onWait;
    std::vector<std::string> shown;  // "opened 300", "ended 300 -> 2"
    RECT desktop{0, 0, 80, 24};

    bool WaitForInput(HWND dialog) override { return onWait ? onWait(dialog) : false; }
    void DialogOpened(HWND dialog) override { shown.push_back("opened " + std::to_string(TemplateOf(dialog))); }
    void DialogEnded(HWND dialog, INT_PTR result) override {
        shown.push_back("ended " + std::to_string(TemplateOf(dialog)) + " -> " + std::to_string(result));
    }
    int ShowMessageBox(const talwin::MessageBoxRequest& request) override {
        shown.push_back("box " + request.text);
        return IDOK;
    }
    RECT DesktopRect() const override { return desktop; }

private:
    static int TemplateOf(HWND dialog);
    talwin::FrontEnd* previous_;
};

}  // namespace wintest

namespace wintest {

// A test that opens a dialog of the program's templates and works on it while it waits.
class LiveDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = UseTestTemplates();
        Log().Clear();
        CurrentHandler() = nullptr;
    }
    void TearDown() override {
        CurrentHandler() = nullptr;
        talwin::UnregisterModuleResources(module_);
    }

    // Opens `templateId` owned by `owner`, runs `body` on it at its first wait for input, and
    // lets it be cancelled at the next one. Returns DialogBoxParamA's result.
    INT_PTR Run(int templateId, const std::function<void(HWND)>& body, HWND owner = nullptr) {
        bool ran = false;
        frontEnd_.onWait = [&](HWND dialog) {
            if (ran) return false;
            ran = true;
            body(dialog);
            return true;
        };
        INT_PTR result = DialogBoxParamA(module_, MAKEINTRESOURCEA(templateId), owner, RecordingProc, 0);
        EXPECT_TRUE(ran) << "the dialog never waited for input";
        return result;
    }

    // The WM_COMMAND lines the dialog heard since the last call.
    std::vector<std::string> TakeCommands() {
        std::vector<std::string> commands;
        for (const auto& line : Log().lines)
            if (line.rfind("command", 0) == 0) commands.push_back(line);
        Log().Clear();
        return commands;
    }

    static LRESULT Message(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
    }
    static LRESULT Message(HWND dialog, int id, UINT message, WPARAM wParam, const char* text) {
        return SendDlgItemMessageA(dialog, id, message, wParam, reinterpret_cast<LPARAM>(text));
    }
    static std::string Text(HWND dialog, int id) {
        char buffer[513];
        GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
        return buffer;
    }

    HMODULE module_ = nullptr;
    ProbeFrontEnd frontEnd_;
};

}  // namespace wintest
