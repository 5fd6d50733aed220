// The DSN Setup dialog's small routines: centring a dialog over its parent on the desktop, the
// help window that centres and closes itself, and the trimming of a database name.
#include "dialog_fixture.h"

#include "dialogs/dialog_routines.h"
#include "dialogs/setup_dialog.h"
#include "resources/resource.h"

#include <cstring>
#include <memory>
#include <ostream>

namespace {

// ---- CenterDialog ----

struct CenterCase {
    const char* label;
    RECT desktop;
    RECT parent;
};

void PrintTo(const CenterCase& value, std::ostream* out) { *out << value.label; }

RECT gBefore{};
RECT gAfter{};

// Centres the dialog when it opens and ends it on Cancel; notes where it was and where it went.
INT_PTR CALLBACK CenteringDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    if (uMsg == WM_INITDIALOG) {
        GetWindowRect(hDlg, &gBefore);
        CenterDialog(hDlg);
        GetWindowRect(hDlg, &gAfter);
        return TRUE;
    }
    if (uMsg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// The place the rule gives: centred on the parent (quotients truncated towards zero), then
// moved onto the desktop, its left and top edges first.
int Centred(LONG parentFrom, LONG parentTo, LONG size, LONG desktopFrom, LONG desktopTo) {
    LONG at = parentFrom + ((parentTo - parentFrom) - size) / 2;
    if (at < desktopFrom)
        at = desktopFrom;
    else if (at + size > desktopTo)
        at = desktopTo - size;
    return at;
}

class CenterDialogOn : public dialogtest::DialogTest, public ::testing::WithParamInterface<CenterCase> {};

TEST_P(CenterDialogOn, ParentAndDesktop) {
    const auto& c = GetParam();
    user.SetDesktop(c.desktop);
    HWND parent = CreateWindowExA(0, "STATIC", "parent", WS_POPUP | WS_VISIBLE, c.parent.left, c.parent.top,
                                  c.parent.right - c.parent.left, c.parent.bottom - c.parent.top, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    user.Click(IDCANCEL);

    ASSERT_EQ(DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_OPTIONS), parent, CenteringDlgProc, 0), IDCANCEL);
    const LONG width = gBefore.right - gBefore.left;
    const LONG height = gBefore.bottom - gBefore.top;
    const LONG x = Centred(c.parent.left, c.parent.right, width, c.desktop.left, c.desktop.right);
    const LONG y = Centred(c.parent.top, c.parent.bottom, height, c.desktop.top, c.desktop.bottom);
    EXPECT_EQ(gAfter.left, x);
    EXPECT_EQ(gAfter.top, y);
    EXPECT_EQ(gAfter.right - gAfter.left, width);
    EXPECT_EQ(gAfter.bottom - gAfter.top, height);
    DestroyWindow(parent);
}

// The Options template is 43 cells by 14 and a few for its frame; the desktops hold it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CenterDialogOn,
    ::testing::Values(CenterCase{"wide_parent", RECT{0, 0, 200, 60}, RECT{20, 10, 180, 50}},
                      CenterCase{"parent_narrower_than_the_dialog", RECT{0, 0, 200, 60}, RECT{100, 20, 111, 25}},
                      CenterCase{"parent_at_the_left_and_top_edges", RECT{0, 0, 200, 60}, RECT{0, 0, 9, 3}},
                      CenterCase{"parent_at_the_right_and_bottom_edges", RECT{0, 0, 200, 60}, RECT{190, 55, 200, 60}},
                      CenterCase{"desktop_not_at_the_origin", RECT{10, 5, 110, 45}, RECT{-30, -30, 0, 0}},
                      CenterCase{"dialog_larger_than_the_desktop", RECT{0, 0, 20, 8}, RECT{0, 0, 20, 8}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- HelpDlgProc ----

class HelpWindow : public dialogtest::DialogTest {};

TEST_F(HelpWindow, CentresItselfAndClosesOnOkOrCancelOnly) {
    user.SetDesktop(RECT{0, 0, 100, 40});
    HWND parent = CreateWindowExA(0, "STATIC", "parent", WS_POPUP | WS_VISIBLE, 10, 10, 40, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    for (WPARAM close : {WPARAM{IDOK}, WPARAM{IDCANCEL}}) {
        HWND help = CreateWindowExA(0, "STATIC", "help", WS_POPUP | WS_VISIBLE, 0, 0, 20, 6, parent, nullptr, nullptr,
                                    nullptr);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(HelpDlgProc(help, WM_INITDIALOG, 0, 0), TRUE);
        RECT rect{};
        GetWindowRect(help, &rect);
        EXPECT_EQ(rect.left, 20);
        EXPECT_EQ(rect.top, 17);

        EXPECT_EQ(HelpDlgProc(help, WM_COMMAND, MAKEWPARAM(close, 1), 0), FALSE) << "a notification other than a click";
        EXPECT_EQ(HelpDlgProc(help, WM_COMMAND, MAKEWPARAM(IDC_HELP_BUTTON, 0), 0), FALSE);
        EXPECT_EQ(HelpDlgProc(help, WM_SETTEXT, 0, 0), FALSE);
        EXPECT_TRUE(IsWindow(help));
        EXPECT_EQ(HelpDlgProc(help, WM_COMMAND, close, 0), TRUE);
        EXPECT_FALSE(IsWindow(help));
    }
    DestroyWindow(parent);
}

// ---- TrimTrailingWhitespace ----

struct TrimCase {
    const char* label;
    std::string text;  // the buffer's bytes, its NUL included where it has one
    std::string trimmed;
};

void PrintTo(const TrimCase& value, std::ostream* out) { *out << value.label; }

class Trim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trim, EndsTheTextBeforeItsTrailingBlanks) {
    const auto& c = GetParam();
    // Exactly the text's bytes: a look beyond them is a read past the buffer.
    auto buffer = std::make_unique<char[]>(c.text.size());
    std::memcpy(buffer.get(), c.text.data(), c.text.size());
    EXPECT_EQ(TrimTrailingWhitespace(buffer.get(), c.text.size()), buffer.get());
    EXPECT_EQ(std::string(buffer.get()), c.trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Trim,
    ::testing::Values(TrimCase{"nothing_to_trim", std::string("DEMODATA\0", 9), "DEMODATA"},
                      TrimCase{"blanks_tabs_and_line_ends", std::string("DEMO DATA \t\r\n \0", 15), "DEMO DATA"},
                      TrimCase{"only_blanks", std::string(" \t\r\n\0", 5), ""},
                      TrimCase{"empty", std::string("\0", 1), ""},
                      TrimCase{"bytes_after_the_nul_are_not_the_text", std::string("AB \0   ", 7), "AB"},
                      TrimCase{"no_nul_in_the_buffer", std::string("ABC  ", 5), "ABC"},
                      TrimCase{"no_nul_and_no_blank", std::string("ABCDE", 5), "ABCD"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
