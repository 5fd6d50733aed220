// The controls' behaviours that the library's dialogs rely on, on a live dialog.
#include "message_sequence.h"
#include "window_test_support.h"

#include <talwin/user_input.h>
#include <talwin/window_view.h>

#include <algorithm>
#include <clocale>

namespace {

using wintest::LiveDialogTest;
namespace user = talwin::user;

using wintest::Command;
using wintest::Expected;
using wintest::Optional;
using wintest::SequenceIs;
using wintest::Times;

// Drives live dialogs made from the test templates and checks both what the controls hold and what
// they tell the dialog. Run opens a template and hands its window to the test's lambda, which acts
// either as the program, with messages and dialog functions, or as the user, through talwin::user.
// The difference matters because many notifications come from the user's actions alone. Heard
// empties the log as it reads it, so a call whose result is ignored marks where the next expected
// sequence starts. Steps within one Run build on each other.
class ControlsTest : public LiveDialogTest {
protected:
    // The WM_COMMANDs the dialog heard since the last call, by name.
    static std::vector<std::string> Heard() {
        // The raw WPARAMs become lines such as "WM_COMMAND IDC_NAME EN_CHANGE", so a failed
        // comparison can be read without looking up numbers.
        std::vector<std::string> heard;
        for (WPARAM wParam : wintest::Log().commands) heard.push_back(wintest::CommandOf(wParam));
        // Clears the log as a whole, so anything else wanted from it, such as the help line, has
        // to be looked up before the next call.
        wintest::Log().Clear();
        return heard;
    }
};

const std::string kNameChanged = Command(IDC_NAME, EN_CHANGE);
const std::string kNameFull = Command(IDC_NAME, EN_MAXTEXT);

TEST_F(ControlsTest, EditBoxLimitStopsTypingButNotTheProgramsText) {
    // The limit counts bytes but typing goes by characters, and the locale decides that \xC3\xA9
    // is one character.
    std::setlocale(LC_ALL, "C.UTF-8");
    struct Case {
        const char* name;
        int limit;
        const char* typed;
        const char* expected;
        size_t changes;  // one EN_CHANGE for each character typed
        bool full;       // then EN_MAXTEXT for the character that did not fit
    };
    // With limit 4, "ab" and a two-byte character fill the box exactly in three changes. After
    // "abc" one byte is left, so the same character is refused whole. In the second case "d" is
    // refused and typing ends there: "e" and "f" bring no further EN_MAXTEXT.
    const Case cases[] = {
        {"within the limit", 5, "abc", "abc", 3, false},
        {"cut at the limit", 3, "abcdef", "abc", 3, true},
        {"a character of two bytes fits whole", 4, "ab\xC3\xA9", "ab\xC3\xA9", 3, false},
        {"a character of two bytes is not split", 4, "abc\xC3\xA9", "abc", 3, true},
        {"EM_LIMITTEXT 0 is the largest limit", 0, "0123456789", "0123456789", 10, false},
    };
    Run(DLG_EVERY_CONTROL, [&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, IDC_NAME);
        for (const auto& c : cases) {
            SetDlgItemTextA(dialog, IDC_NAME, "");
            Message(dialog, IDC_NAME, EM_LIMITTEXT, static_cast<WPARAM>(c.limit));
            // Emptying the box may itself have brought an EN_CHANGE, which must not count towards
            // the typed characters.
            Heard();
            // Typing reports success even when the limit stopped it; the text and the
            // notifications show the cut.
            EXPECT_TRUE(user::Type(edit, c.typed)) << c.name;
            EXPECT_EQ(Text(dialog, IDC_NAME), c.expected) << c.name;
            auto expected = Times(kNameChanged, c.changes);
            if (c.full) expected.push_back(Expected{kNameFull});
            EXPECT_TRUE(SequenceIs(Heard(), expected)) << c.name;
        }
        Message(dialog, IDC_NAME, EM_LIMITTEXT, 3);
        Heard();
        EXPECT_TRUE(SetDlgItemTextA(dialog, IDC_NAME, "longer than three"));
        EXPECT_EQ(Text(dialog, IDC_NAME), "longer than three") << "the program's text is not limited";
        EXPECT_TRUE(SequenceIs(Heard(), {{kNameChanged}})) << "WM_SETTEXT changes the box too";
        EXPECT_TRUE(SetDlgItemTextA(dialog, IDC_NAME, "longer than three"));
        EXPECT_TRUE(SequenceIs(Heard(), {{kNameChanged}})) << "even with the same text";

        // The edit replaces the whole text at once, so "replaced" shrinks to its first three bytes
        // and brings a single EN_CHANGE. EN_MAXTEXT comes before it here, the reverse of typing,
        // where the refused character comes last.
        EXPECT_TRUE(user::EditText(edit, "replaced"));
        EXPECT_EQ(Text(dialog, IDC_NAME), "rep") << "a user's edit is held to the limit";
        EXPECT_TRUE(SequenceIs(Heard(), {{kNameFull}, {kNameChanged}}));
        // Unlike SetDlgItemTextA above, a user's edit that leaves the text the same is silent.
        EXPECT_TRUE(user::EditText(edit, "rep"));
        EXPECT_TRUE(SequenceIs(Heard(), {})) << "no EN_CHANGE without a change";
        EXPECT_EQ(Message(dialog, IDC_NAME, WM_GETTEXTLENGTH), 3);
    });
}

TEST_F(ControlsTest, EditBoxTellsWhenItGetsAndLosesTheFocus) {
    Run(DLG_EVERY_CONTROL, [&](HWND dialog) {
        ASSERT_TRUE(user::Focus(GetDlgItem(dialog, IDC_NAME)));
        // Drops whatever the first focus change brought, so that the sequence below starts with
        // the name box focused.
        Heard();
        ASSERT_TRUE(user::Focus(GetDlgItem(dialog, IDC_KIND)));
        EXPECT_TRUE(SequenceIs(Heard(), {{Command(IDC_NAME, EN_KILLFOCUS)}, {Command(IDC_KIND, CBN_SETFOCUS)}}))
            << "EN_KILLFOCUS first";
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_KIND));
        ASSERT_TRUE(user::Focus(GetDlgItem(dialog, IDC_NAME)));
        EXPECT_TRUE(SequenceIs(Heard(), {{Command(IDC_KIND, CBN_KILLFOCUS)}, {Command(IDC_NAME, EN_SETFOCUS)}}));
        EXPECT_FALSE(user::Focus(GetDlgItem(dialog, IDC_HIDDEN))) << "a hidden box takes no focus";
        EXPECT_FALSE(user::Focus(GetDlgItem(dialog, IDC_RIGHT_LABEL))) << "nor does a label";
    });
}

TEST_F(ControlsTest, ComboBoxSortsWithoutCaseAndSelectsByPrefixFromAfterTheStart) {
    std::setlocale(LC_ALL, "C.UTF-8");
    // The search begins at the entry after start, ignores case and goes round to start itself.
    // From 2, "b" passes 3, 4 and 0 and finds Beta at 1; from 3, "demo" goes round the whole list
    // back to 3. A start of -1 begins at entry 0.
    struct Search {
        int start;
        const char* text;
        LRESULT found;
    };
    // Sorted: 0 alpha, 1 Beta, 2 beta2, 3 DEMODATA, 4 gamma.
    const Search searches[] = {
        {0, "b", 1}, {1, "b", 2}, {2, "b", 1} /* wraps */, {0, "ALPHA", 0} /* the start, examined last */,
        {-1, "a", 0}, {4, "al", 0}, {3, "demo", 3}, {0, "zz", CB_ERR}, {0, "", 1},
    };
    Run(DLG_EVERY_CONTROL, [&](HWND dialog) {
        Heard();
        // The result is the place where the entry went in at that moment: 0, 0, 0, 2, 2 for these
        // five. Later additions can move it, so the test asks just for no error.
        for (const char* entry : {"gamma", "Beta", "alpha", "DEMODATA", "beta2"})
            EXPECT_GE(Message(dialog, IDC_KIND, CB_ADDSTRING, 0, entry), 0);
        auto view = talwin::view::Control(GetDlgItem(dialog, IDC_KIND));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->entries, (std::vector<std::string>{"alpha", "Beta", "beta2", "DEMODATA", "gamma"}));
        EXPECT_EQ(Message(dialog, IDC_KIND, CB_GETCOUNT), 5);
        EXPECT_EQ(Message(dialog, IDC_KIND, CB_GETCURSEL), CB_ERR);
        EXPECT_EQ(Text(dialog, IDC_KIND), "");
        for (const auto& s : searches) {
            // Each search starts with gamma selected. No row expects to find 4, so a remaining 4
            // shows that the selection was left alone.
            Message(dialog, IDC_KIND, CB_SETCURSEL, 4);
            LRESULT found = Message(dialog, IDC_KIND, CB_SELECTSTRING, static_cast<WPARAM>(s.start), s.text);
            EXPECT_EQ(found, s.found) << s.start << " " << s.text;
            EXPECT_EQ(Message(dialog, IDC_KIND, CB_GETCURSEL), s.found == CB_ERR ? 4 : s.found)
                << "nothing found leaves the selection";
        }
        Message(dialog, IDC_KIND, CB_SETCURSEL, 3);
        EXPECT_EQ(Text(dialog, IDC_KIND), "DEMODATA") << "the text is the selected entry's";
        char entry[16];
        // The length excludes the NUL, though the buffer needs room for it.
        EXPECT_EQ(Message(dialog, IDC_KIND, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(entry)), 4);
        EXPECT_STREQ(entry, "Beta");
        EXPECT_EQ(Message(dialog, IDC_KIND, CB_GETLBTEXTLEN, 2), 5);
        // Five entries have indexes 0 to 4, so 5 is the first one outside.
        EXPECT_EQ(Message(dialog, IDC_KIND, CB_GETLBTEXTLEN, 5), CB_ERR);
        EXPECT_EQ(Message(dialog, IDC_KIND, CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>(entry)), CB_ERR);
        // Aardvark goes in at 0 and moves DEMODATA from 3 to 4. The selection has to move with it,
        // or the text below would become beta2.
        EXPECT_EQ(Message(dialog, IDC_KIND, CB_ADDSTRING, 0, "Aardvark"), 0);
        EXPECT_EQ(Text(dialog, IDC_KIND), "DEMODATA") << "an entry added before the selection keeps it";
        // Clearing the selection with -1 answers CB_ERR although it works, so the empty text below
        // is the real check.
        EXPECT_EQ(Message(dialog, IDC_KIND, CB_SETCURSEL, static_cast<WPARAM>(-1)), CB_ERR);
        EXPECT_EQ(Text(dialog, IDC_KIND), "");
        EXPECT_TRUE(SequenceIs(Heard(), {})) << "the program's selections bring no CBN_SELCHANGE";

        // Aardvark has shifted the list, so index 2 is now Beta.
        ASSERT_TRUE(user::Choose(GetDlgItem(dialog, IDC_KIND), 2));
        EXPECT_EQ(Text(dialog, IDC_KIND), "Beta");
        // The pointer takes the focus from the name box first.
        EXPECT_TRUE(SequenceIs(Heard(), {Optional(Command(IDC_NAME, EN_KILLFOCUS)), Optional(Command(IDC_KIND, CBN_SETFOCUS)),
                                         {Command(IDC_KIND, CBN_SELCHANGE)}}))
            << "a user's choice brings CBN_SELCHANGE";
        // The box already has the focus, so no focus notifications are allowed for this time.
        ASSERT_TRUE(user::Choose(GetDlgItem(dialog, IDC_KIND), 2));
        EXPECT_TRUE(SequenceIs(Heard(), {{Command(IDC_KIND, CBN_SELCHANGE)}})) << "choosing the same entry again is a choice too";
        // Removes the entries together with the selection and its text.
        Message(dialog, IDC_KIND, CB_RESETCONTENT);
        EXPECT_EQ(Message(dialog, IDC_KIND, CB_GETCOUNT), 0);
        EXPECT_EQ(Message(dialog, IDC_KIND, CB_GETCURSEL), CB_ERR);
        EXPECT_EQ(Text(dialog, IDC_KIND), "");
        EXPECT_FALSE(user::Choose(GetDlgItem(dialog, IDC_KIND), 0)) << "no entry to choose";
    });
}

TEST_F(ControlsTest, ListBoxSortsTogglesAndFindsWholeTexts) {
    // As in the combo box, the search begins after start and goes round, but here the whole text
    // must match, ignoring case. "C:\DB" and "c:\db" therefore match each other: from 2 the search
    // finds 3, and from 3 it comes round to 2.
    struct Find {
        int start;
        const char* text;
        LRESULT found;
    };
    // Sorted: 0 C:\A, 1 C:\B, 2 C:\DB, 3 c:\db.
    const Find finds[] = {
        {-1, "c:\\db", 2}, {2, "C:\\DB", 3}, {3, "c:\\db", 2} /* wraps */, {0, "c:\\a", 0} /* the start, last */,
        {-1, "C:\\", LB_ERR} /* a prefix is no match */, {-1, "", LB_ERR},
    };
    Run(DLG_EVERY_CONTROL, [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_FOLDERS);
        // The two spellings of the same folder compare as equal, which makes their order of
        // arrival visible after sorting.
        for (const char* entry : {"C:\\DB", "C:\\B", "c:\\db", "C:\\A"}) Message(dialog, IDC_FOLDERS, LB_ADDSTRING, 0, entry);
        auto view = talwin::view::Control(list);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->entries, (std::vector<std::string>{"C:\\A", "C:\\B", "C:\\DB", "c:\\db"}))
            << "equal texts keep the order they were added in";
        for (const auto& f : finds)
            EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_FINDSTRINGEXACT, static_cast<WPARAM>(f.start), f.text), f.found)
                << f.start << " " << f.text;

        Heard();
        // Entries 1 and 3 are switched on and entry 0 on and off again, which leaves two selected
        // after four clicks.
        ASSERT_TRUE(user::ToggleItem(list, 1));
        ASSERT_TRUE(user::ToggleItem(list, 3));
        ASSERT_TRUE(user::ToggleItem(list, 0));
        ASSERT_TRUE(user::ToggleItem(list, 0));
        EXPECT_TRUE(SequenceIs(Heard(), wintest::Concat({Optional(Command(IDC_NAME, EN_KILLFOCUS)),
                                                          Optional(Command(IDC_FOLDERS, LBN_SETFOCUS))},
                                                         Times(Command(IDC_FOLDERS, LBN_SELCHANGE), 4))))
            << "LBN_SELCHANGE for every click";
        EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_GETSELCOUNT), 2);
        // The -9 marks places that no index was written to.
        int selected[4] = {-9, -9, -9, -9};
        EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(selected)), 1)
            << "no more indexes than asked for";
        EXPECT_EQ(selected[0], 1);
        EXPECT_EQ(selected[1], -9);
        EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 2);
        EXPECT_EQ(selected[1], 3);

        // Entry 0 was not selected. Removing it turns the selected indexes 1 and 3 into 0 and 2.
        EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_DELETESTRING, 0), 3) << "the count that is left";
        EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 2);
        EXPECT_EQ(selected[0], 0) << "selections move with their entries";
        EXPECT_EQ(selected[1], 2);
        EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_DELETESTRING, 7), LB_ERR);
        char text[16];
        // The list is now C:\B, C:\DB, c:\db.
        EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 5);
        EXPECT_STREQ(text, "c:\\db");
        EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_GETTEXTLEN, 1), 5);
        EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_GETCOUNT), 3);
        Message(dialog, IDC_FOLDERS, LB_SETHORIZONTALEXTENT, 3500);
        EXPECT_EQ(Message(dialog, IDC_FOLDERS, LB_GETHORIZONTALEXTENT), 3500);
        EXPECT_EQ(talwin::view::Control(list)->horizontalExtent, 3500);

        // A single-selection box without LBS_NOTIFY: a click selects, and nobody hears of it.
        HWND single = GetDlgItem(dialog, IDC_SINGLE);
        Message(dialog, IDC_SINGLE, LB_ADDSTRING, 0, "one");
        Message(dialog, IDC_SINGLE, LB_ADDSTRING, 0, "two");
        // Only what the click below brings is to be judged.
        Heard();
        ASSERT_TRUE(user::ToggleItem(single, 1));
        EXPECT_EQ(Message(dialog, IDC_SINGLE, LB_GETCURSEL), 1);
        // The count of selected entries is a question for multiple-selection boxes; a
        // single-selection box answers with an error.
        EXPECT_EQ(Message(dialog, IDC_SINGLE, LB_GETSELCOUNT), LB_ERR);
        EXPECT_TRUE(SequenceIs(Heard(), {Optional(Command(IDC_FOLDERS, LBN_KILLFOCUS)), Optional(Command(IDC_SINGLE, LBN_SETFOCUS))}))
            << "no LBN_SELCHANGE without LBS_NOTIFY";
    });
}

TEST_F(ControlsTest, ButtonsOfEachKind) {
    // One click and the complete set of checked buttons after it, so that a row also catches a
    // button that changed when it should not have.
    struct Click {
        const char* name;
        int id;
        bool clicked;  // the click was taken
        std::vector<int> checked;  // the check boxes and radio buttons checked afterwards
    };
    // In order, each row after the one before it.
    const Click clicks[] = {
        {"an automatic radio button checks itself", IDC_FAST, true, {IDC_FAST}},
        {"and clears the others of its group", IDC_SAFE, true, {IDC_SAFE}},
        {"a radio button of another group keeps the first group's", IDC_OTHER, true, {IDC_SAFE, IDC_OTHER}},
        {"an automatic check box toggles", IDC_VERBOSE, true, {IDC_SAFE, IDC_VERBOSE, IDC_OTHER}},
        {"and toggles back", IDC_VERBOSE, true, {IDC_SAFE, IDC_OTHER}},
        {"a plain check box leaves its check to the program", IDC_MANUAL, true, {IDC_SAFE, IDC_OTHER}},
        {"a group box takes no click", IDC_MODE_GROUP, false, {IDC_SAFE, IDC_OTHER}},
        {"a disabled button takes no click", IDOK, false, {IDC_SAFE, IDC_OTHER}},
        {"a push button", IDC_HELP_BUTTON, true, {IDC_SAFE, IDC_OTHER}},
    };
    // The checked ids are gathered in this order and compared as vectors, so each row must list
    // them the same way: IDC_VERBOSE stands before IDC_OTHER even though it was clicked later.
    const int boxes[] = {IDC_FAST, IDC_SAFE, IDC_VERBOSE, IDC_MANUAL, IDC_OTHER};
    Run(DLG_EVERY_CONTROL, [&](HWND dialog) {
        // Which control had the focus before a click decides whether the name box has a loss to
        // report.
        HWND focus = GetFocus();
        for (const auto& c : clicks) {
            Heard();
            EXPECT_EQ(user::Click(GetDlgItem(dialog, c.id)), c.clicked) << c.name;
            std::vector<int> checked;
            for (int box : boxes)
                if (IsDlgButtonChecked(dialog, box) == BST_CHECKED) checked.push_back(box);
            EXPECT_EQ(checked, c.checked) << c.name;
            // The first click takes the focus from the name box; buttons say nothing of the focus.
            std::vector<Expected> expected;
            // A refused click leaves the focus where it was, so no EN_KILLFOCUS is expected for
            // it.
            if (focus == GetDlgItem(dialog, IDC_NAME) && c.clicked) expected.push_back({Command(IDC_NAME, EN_KILLFOCUS)});
            if (c.clicked) expected.push_back({Command(c.id, BN_CLICKED)});
            EXPECT_TRUE(SequenceIs(Heard(), expected)) << c.name;
            // Brought up to date after each click, so that the loss is expected once and not again
            // in later rows.
            focus = GetFocus();
        }
        EXPECT_TRUE(CheckDlgButton(dialog, IDC_MANUAL, BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MANUAL), static_cast<UINT>(BST_CHECKED));
        // IDC_SAFE is still checked from the clicks above. CheckDlgButton sets just the button it
        // is given and does not clear the rest of the group as a click does, so both are checked
        // now.
        EXPECT_TRUE(CheckDlgButton(dialog, IDC_FAST, BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SAFE), static_cast<UINT>(BST_CHECKED)) << "the program checks one button only";
        EXPECT_TRUE(SequenceIs(Heard(), {})) << "the program's checks bring no BN_CLICKED";
        // A push button has no check state and reads as 0.
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDCANCEL), 0u);
        // No control has the id 999.
        EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));
    });
}

TEST_F(ControlsTest, KeyboardMnemonicsEnterAndEscape) {
    Run(DLG_EVERY_CONTROL, [&](HWND dialog) {
        ASSERT_TRUE(user::PressMnemonic(dialog, 'n'));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_NAME)) << "a label hands the focus to the control after it";
        ASSERT_TRUE(user::PressMnemonic(dialog, 'G'));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_FAST)) << "so does a group box";
        // Moving the focus away from the name box brought notifications that are not part of the
        // next check.
        Heard();
        ASSERT_TRUE(user::PressMnemonic(dialog, 'v'));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_VERBOSE), static_cast<UINT>(BST_CHECKED)) << "a check box's mnemonic clicks it";
        EXPECT_FALSE(user::PressMnemonic(dialog, 'q')) << "no such mnemonic";
        EXPECT_FALSE(user::PressEnter(dialog)) << "the default button is disabled";
        // Pressing Enter further down needs the default button enabled.
        EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        // This covers everything since the last Heard(): the unknown mnemonic, the refused Enter
        // and the enabling must have added nothing to the one click.
        EXPECT_TRUE(SequenceIs(Heard(), {{Command(IDC_VERBOSE, BN_CLICKED)}}));
        // F1 reports the focused control, so the name box is focused first; its id is 310.
        ASSERT_TRUE(user::Focus(GetDlgItem(dialog, IDC_NAME)));
        Heard();
        ASSERT_TRUE(user::PressHelp(dialog));
        EXPECT_NE(std::find(wintest::Log().lines.begin(), wintest::Log().lines.end(), "help 310"), wintest::Log().lines.end())
            << "F1 is WM_HELP naming the focused control";
        Heard();
        ASSERT_TRUE(user::PressEnter(dialog));
        EXPECT_TRUE(SequenceIs(Heard(), {{Command(IDOK, BN_CLICKED)}})) << "Enter is the default button's click";
    });
    // The first dialog may have logged more while closing, which would otherwise stand before the
    // second dialog's messages.
    wintest::Log().Clear();
    // Run returns the result the dialog ended with, here that of the Cancel command.
    EXPECT_EQ(Run(DLG_SMALL, [&](HWND dialog) { EXPECT_TRUE(user::PressEscape(dialog)); }), IDCANCEL);
    // The box with the first focus hears of it; the focus it loses as the dialog goes may come
    // before or after the dialog has ended.
    EXPECT_TRUE(SequenceIs(Heard(), {{Command(IDC_NAME, EN_SETFOCUS)}, {Command(IDCANCEL, BN_CLICKED)},
                                     Optional(Command(IDC_NAME, EN_KILLFOCUS))}))
        << "Esc is the Cancel command";
    // The third Tab is back at the name box, so this template has three tab stops. A failed ASSERT
    // in here leaves the lambda, not the test, and the result of Run is still compared.
    EXPECT_EQ(Run(DLG_SMALL, [&](HWND dialog) {
                  ASSERT_TRUE(user::PressTab(dialog));
                  ASSERT_TRUE(user::PressTab(dialog));
                  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL)) << "Tab from the first tab stop, twice";
                  ASSERT_TRUE(user::PressTab(dialog));
                  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_NAME)) << "and round again";
                  // The focus is in the edit box and not on a button, so it is the default button
                  // that ends the dialog with IDOK.
                  EXPECT_TRUE(user::PressEnter(dialog)) << "a focused edit box leaves Enter to the default button";
              }),
              IDOK);
}

}  // namespace
