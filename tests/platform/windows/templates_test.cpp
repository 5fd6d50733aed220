// Dialog templates compiled from the test program's resource script (scripts/test_dialogs.rc):
// both kinds of template, every control statement with the styles it implies, and the cells
// the window manager places them in.
#include "window_test_support.h"

#include <talwin/window_view.h>

#include <cstring>

namespace {

// The compiled templates are checked twice: as raw data in gModuleResources, then as live windows
// opened from them through Run. The data tests compare styles, numbers and texts in the order of
// the script, and the placement tests use that same order to index the controls in the view.
// Coordinates turn from dialog units into cells at 4 units across and 8 down, with a frame of one
// cell round the client area. Template finds an entry by name when a name is given and by number
// otherwise, and returns null when there is none.
const talwin::DialogResource* Template(UINT id, const char* name = nullptr) {
    for (std::size_t i = 0; i < gModuleResources.dialogCount; ++i) {
        const auto& dialog = gModuleResources.dialogs[i];
        if (name != nullptr ? dialog.name != nullptr && std::strcmp(dialog.name, name) == 0 : dialog.id == id) return &dialog;
    }
    return nullptr;
}

// What a control statement implies for nearly every control. The hidden edit box spells out
// WS_CHILD alone because it lacks WS_VISIBLE.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

TEST(DialogTemplates, ExtendedTemplateKeepsItsHeaderAndEveryControlsDefaultStyles) {
    const auto* dialog = Template(DLG_EVERY_CONTROL);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->extended);
    EXPECT_EQ(dialog->style, static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(dialog->exStyle, static_cast<DWORD>(WS_EX_CONTEXTHELP));
    EXPECT_EQ((std::vector<int>{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::vector<int>{10, 20, 200, 124}));
    EXPECT_EQ(dialog->helpId, 77u);
    EXPECT_STREQ(dialog->title, "Every control");
    EXPECT_STREQ(dialog->fontName, "MS Sans Serif");
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->weight, 400);
    EXPECT_EQ(dialog->charset, 1);

    struct Expected {
        DWORD id;
        const char* className;
        const char* text;
        DWORD style;
    };
    const Expected expected[] = {
        {0xFFFFFFFFu, "STATIC", "&Name:", kChild | SS_LEFT | WS_GROUP},
        {IDC_NAME, "EDIT", "", kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {0xFFFFFFFFu, "STATIC", "&Kind:", kChild | SS_LEFT | WS_GROUP},
        // The script's kind of combo box replaces the statement's, and is not mixed with it.
        {IDC_KIND, "COMBOBOX", "", kChild | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {IDC_FOLDERS, "LISTBOX", "",
         kChild | LBS_NOTIFY | WS_BORDER | LBS_SORT | LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP},
        {IDC_MODE_GROUP, "BUTTON", "Mode &group", kChild | BS_GROUPBOX},
        {IDC_FAST, "BUTTON", "&Fast", kChild | BS_AUTORADIOBUTTON | WS_GROUP},
        {IDC_SAFE, "BUTTON", "&Safe", kChild | BS_AUTORADIOBUTTON},
        {IDC_VERBOSE, "BUTTON", "&Verbose", kChild | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {IDC_MANUAL, "BUTTON", "&Manual", kChild | BS_CHECKBOX | WS_TABSTOP},
        {IDC_OTHER, "BUTTON", "&Other", kChild | BS_AUTORADIOBUTTON | WS_TABSTOP},
        {IDOK, "BUTTON", "OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {IDCANCEL, "BUTTON", "Cancel", kChild | BS_PUSHBUTTON | WS_TABSTOP},
        {IDC_HELP_BUTTON, "BUTTON", "&Help", kChild | BS_PUSHBUTTON},
        {IDC_RIGHT_LABEL, "STATIC", "right", kChild | SS_RIGHT},
        {IDC_CENTRE_LABEL, "STATIC", "centre", kChild | SS_CENTER | WS_GROUP},
        {IDC_HIDDEN, "EDIT", "", WS_CHILD | ES_LEFT | WS_BORDER},
        {IDC_SINGLE, "LISTBOX", "", kChild | WS_BORDER},
    };
    // Stops the test on a different count, since the loop below indexes both arrays up to the same
    // bound.
    ASSERT_EQ(dialog->controlCount, std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& control = dialog->controls[i];
        // Most checks in the loop would otherwise fail without saying which control they concern;
        // the labels share one id, so the position and text are named.
        SCOPED_TRACE("control " + std::to_string(i) + " " + expected[i].text);
        EXPECT_EQ(control.id, expected[i].id);
        EXPECT_STREQ(control.className, expected[i].className);
        EXPECT_STREQ(control.text, expected[i].text);
        EXPECT_EQ(control.style, expected[i].style) << std::hex << control.style << " " << expected[i].style;
    }
    // Index 7 is the "Safe" radio button, the control whose extended style and help id are
    // checked.
    EXPECT_EQ(dialog->controls[7].exStyle, static_cast<DWORD>(WS_EX_STATICEDGE));
    EXPECT_EQ(dialog->controls[7].helpId, 5u);
    // Index 1 is the name box, in dialog units as the script gives them and not in cells.
    EXPECT_EQ((std::vector<int>{dialog->controls[1].x, dialog->controls[1].y, dialog->controls[1].cx, dialog->controls[1].cy}),
              (std::vector<int>{40, 4, 100, 12}));
}

TEST(DialogTemplates, ClassicTemplatesTakeTheirDefaults) {
    const auto* small = Template(DLG_SMALL);
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(small->extended);
    EXPECT_EQ(small->style, static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT))
        << "FONT sets DS_SETFONT";
    ASSERT_EQ(small->controlCount, 4u);
    // The same -1 is 0xFFFFFFFF in the extended template above, so code that looks for a control
    // without an id has to know both forms.
    EXPECT_EQ(small->controls[3].id, 0xFFFFu) << "a classic template keeps 16 bits of -1";

    const auto* plain = Template(DLG_PLAIN);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->style, static_cast<DWORD>(WS_POPUP | WS_BORDER | WS_SYSMENU)) << "no STYLE: the default";
    EXPECT_EQ(plain->fontName, nullptr);

    // With a name given the number is ignored. The comparison here is exact, so the name must be
    // written in capitals, as it is stored.
    const auto* named = Template(0, "NAMEDTEMPLATE");
    ASSERT_NE(named, nullptr);
    // Named templates carry the number 0, so they cannot be told apart by number.
    EXPECT_EQ(named->id, 0u);
    EXPECT_EQ(named->style, static_cast<DWORD>(WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION)) << "CAPTION sets WS_CAPTION";
    EXPECT_EQ(named->controlCount, 0u);
}

using TemplatePlacement = wintest::LiveDialogTest;

TEST_F(TemplatePlacement, ControlsAreCellsOfTheirDialogUnitsAndIdsAsTheTemplateKeepsThem) {
    HWND owner = CreateWindowExA(0, "Owner", "", WS_OVERLAPPED, 10, 5, 60, 15, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // The owner's position decides the dialog's place: 4 units across are 1 cell, 2 units down are
    // a quarter of a cell and round to 0, which puts the corner at (11, 5). The client area of 25
    // x 5 cells grows to 27 x 7 with the frame.
    Run(DLG_SMALL, [&](HWND dialog) {
        RECT rect{};
        ASSERT_TRUE(GetWindowRect(dialog, &rect));
        // At (4, 2) units from the owner's corner, 100 x 40 units of client area and a frame cell round it.
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{11, 5, 38, 12}));
        // Each edge is rounded by itself after the client origin is added: 13.25 to 13, 6.625 to
        // 7, 28.25 to 28 and 8.125 to 8. The box is 1.5 cells high by its units but takes one row,
        // because the edges and not the size are rounded.
        ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, IDC_NAME), &rect));
        // 5, 5, 60, 12 units: edges 1.25, 0.625, 16.25, 2.125 cells inside the client area at (12, 6).
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{13, 7, 28, 8}));
        auto view = talwin::view::Dialog(dialog);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->templateId, DLG_SMALL);
        EXPECT_EQ(view->title, "Small");
        EXPECT_EQ(view->client.left, 12);
        // The classic template's 16-bit -1 reaches the window unchanged as 65535; it is not
        // widened back to -1.
        EXPECT_EQ(view->controls[3].id, 65535);
        EXPECT_EQ(GetDlgCtrlID(view->controls[3].handle), 65535);
        // The left edge 5 plus the width 60, still in units and untouched by the rounding to
        // cells.
        EXPECT_EQ(view->controls[0].units.right, 65) << "the template's own rectangle";
    }, owner);
    Run(DLG_EVERY_CONTROL, [&](HWND dialog) {
        auto view = talwin::view::Dialog(dialog);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->controls[0].id, -1) << "an extended template keeps -1";
        // -1 works as an ordinary id in a lookup and finds the first control that has it, although
        // other labels carry it too.
        EXPECT_EQ(GetDlgItem(dialog, -1), view->controls[0].handle);
        EXPECT_EQ(view->controls[4].kind, talwin::view::ControlKind::ListBox);
        EXPECT_TRUE(view->controls[4].multipleSelection);
        EXPECT_EQ(view->controls[5].kind, talwin::view::ControlKind::GroupBox);
        EXPECT_EQ(view->controls[6].kind, talwin::view::ControlKind::RadioButton);
        EXPECT_EQ(view->controls[9].kind, talwin::view::ControlKind::CheckBox);
        EXPECT_EQ(view->controls[11].kind, talwin::view::ControlKind::DefaultPushButton);
        EXPECT_FALSE(view->controls[11].enabled);
        // Index 16 is the edit box without WS_VISIBLE: a hidden control is still listed in the
        // view, so the indexes match the template's.
        EXPECT_FALSE(view->controls[16].visible);
        EXPECT_EQ(view->controls[1].textLimit, 32767) << "an edit box's limit before EM_LIMITTEXT";
    });
    DestroyWindow(owner);
}

TEST_F(TemplatePlacement, CentredAndKeptOnTheScreen) {
    // The centring works on the size with the frame: (80 - 42) / 2 is 19 and (24 - 12) / 2 is 6.
    Run(DLG_CENTRED, [&](HWND dialog) {
        RECT rect{};
        ASSERT_TRUE(GetWindowRect(dialog, &rect));
        // 160 x 80 units are 40 x 10 cells, 42 x 12 with the frame, centred on 80 x 24.
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{19, 6, 61, 18}));
    });
    // An owner this near the screen's corner would put the dialog at (71, 20), reaching to (98,
    // 27). It is moved back without being shrunk, to 80 - 27 = 53 and 24 - 7 = 17.
    HWND owner = CreateWindowExA(0, "Owner", "", WS_OVERLAPPED, 70, 20, 10, 4, nullptr, nullptr, nullptr, nullptr);
    Run(DLG_SMALL, [&](HWND dialog) {
        RECT rect{};
        ASSERT_TRUE(GetWindowRect(dialog, &rect));
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{53, 17, 80, 24}));
        // An explicit move is not pulled back onto the screen. The client area then starts at (-2,
        // 2), and the name box keeps its offset of one cell each way, which gives (-1, 3).
        ASSERT_TRUE(MoveWindow(dialog, -3, 1, 27, 7, TRUE));
        ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, IDC_NAME), &rect));
        EXPECT_EQ(rect.left, -1) << "the controls move with their dialog, also off the screen";
        EXPECT_EQ(rect.top, 3);
    }, owner);
    DestroyWindow(owner);
}

}  // namespace
