// The Add data file location dialog and the folder browser of its "..." button.
#include "create_fixture.h"

#include "resources/resource.h"

namespace {

using dialogtest::Box;
using Lines = std::vector<std::string>;

// The blank at the end belongs to the title; the transcript lines are compared character by
// character.
constexpr const char* kBrowseTitle = "Select directory name: ";
constexpr const char* kNoValidDirectory = "Failed to select a valid directory.";

// Gives the tests access to the KEY_DATAFILES slot of gpAttributes, where the dialog's result is
// looked for. Seeding it before the run shows whether the dialog has written it: OK must replace
// the text, and Cancel must leave it.
class AddDialog : public createtest::CatalogueDialogTest {
protected:
    std::string Slot() const { return gpAttributes->slot[KEY_DATAFILES].value; }
    void SetSlot(const std::string& text) { CopyAttrValue(gpAttributes->slot[KEY_DATAFILES].value, text.c_str()); }
};

// The user's actions are laid down first and take effect only when RunAdd runs the dialog. The
// seeded "left over" must not show up in the box, whose first state is empty.
TEST_F(AddDialog, OkFollowsTheBoxAndConfirmsTheLocationAsTyped) {
    SetSlot("left over");
    user.Type(IDC_LOCATION, "C");
    user.Clear(IDC_LOCATION);
    user.Type(IDC_LOCATION, "C:\\DATA");
    user.Click(IDOK);
    EXPECT_EQ(RunAdd(), IDOK);
    EXPECT_EQ(Slot(), "C:\\DATA");
    EXPECT_EQ(Transcript(), (Lines{"dialog 131 \"Add data file location\"", "end 131 -> 1"}));
    // One state for the dialog as it opens, then one after each of the four actions. Clearing the
    // box in between proves that OK is switched off again and not just on.
    EXPECT_EQ(user.States(IDD_ADD_LOCATION), (Lines{
                                                 "location \"\" OK off",
                                                 "location \"C\" OK on",
                                                 "location \"\" OK off",
                                                 "location \"C:\\DATA\" OK on",
                                                 "location \"C:\\DATA\" OK on",
                                             }));
}

// The end code 2 is IDCANCEL. The typed path must not have reached the slot by then.
TEST_F(AddDialog, CancelLeavesTheSlotAsItWas) {
    SetSlot("as it was");
    user.Type(IDC_LOCATION, "/srv/data");
    user.Click(IDCANCEL);
    EXPECT_EQ(RunAdd(), IDCANCEL);
    EXPECT_EQ(Slot(), "as it was");
    EXPECT_EQ(Transcript(), (Lines{"dialog 131 \"Add data file location\"", "end 131 -> 2"}));
}

// The user types 601 characters, the slash and 600 times x. The box takes 512 of them, so the
// slash and 511 times x arrive in the slot.
TEST_F(AddDialog, LocationIsLimitedTo512Characters) {
    const std::string typed(600, 'x');
    user.Type(IDC_LOCATION, "/" + typed);
    user.Click(IDOK);
    EXPECT_EQ(RunAdd(), IDOK);
    EXPECT_EQ(Slot(), "/" + typed.substr(0, 511));
}

// Opens the browser twice in one run, so that the cancelled call has a typed text to preserve and
// the second one a text to replace.
TEST_F(AddDialog, BrowsedFolderFillsTheBoxAndCancelledBrowserChangesNothing) {
    user.Type(IDC_LOCATION, "typed");
    user.Click(IDC_BROWSE_LOCATION);
    user.CancelBrowser();
    user.Click(IDC_BROWSE_LOCATION);
    user.PickFolder("/srv/kestrine/data");
    user.Click(IDOK);
    EXPECT_EQ(RunAdd(), IDOK);
    EXPECT_EQ(Slot(), "/srv/kestrine/data");
    EXPECT_EQ(Transcript(), (Lines{
                           "dialog 131 \"Add data file location\"",
                           std::string("browse \"") + kBrowseTitle + "\" 9 -> cancel",
                           std::string("browse \"") + kBrowseTitle + "\" 9 -> \"/srv/kestrine/data\"",
                           "end 131 -> 1",
                       }));
    // A click on the browse button and the browser's answer count as one action: five states for
    // the opening, the typing, two browses and OK.
    EXPECT_EQ(user.States(IDD_ADD_LOCATION), (Lines{
                                                 "location \"\" OK off",
                                                 "location \"typed\" OK on",
                                                 "location \"typed\" OK on",
                                                 "location \"/srv/kestrine/data\" OK on",
                                                 "location \"/srv/kestrine/data\" OK on",
                                             }));
}

// Nothing is typed here, so OK can only have been enabled by the text that the dialog itself puts
// into the box.
TEST_F(AddDialog, BrowsedFolderEnablesOk) {
    user.Click(IDC_BROWSE_LOCATION);
    user.PickFolder("/srv");
    user.Click(IDOK);
    EXPECT_EQ(RunAdd(), IDOK);
    EXPECT_EQ(user.States(IDD_ADD_LOCATION), (Lines{"location \"\" OK off", "location \"/srv\" OK on",
                                                     "location \"/srv\" OK on"}));
}

// An item the shell has no path for: the system's description of the error, when there is
// one, then the sentence of our own; the box keeps its text.
TEST_F(AddDialog, ItemWithoutPathIsReportedWithTheSystemsDescription) {
    struct Case {
        DWORD lastError;
        std::string text;
    };
    // The description, where there is one, stands on a line of its own before the fixed sentence.
    // Error 0 and a code without a description both leave the fixed sentence alone.
    const Case cases[] = {
        {0, kNoValidDirectory},
        {ERROR_ACCESS_DENIED, std::string("Permission to access this item is denied.\n") + kNoValidDirectory},
        {ERROR_PATH_NOT_FOUND, std::string("The folder cannot be found.\n") + kNoValidDirectory},
        {4242, kNoValidDirectory},  // the system has no description
    };
    // All cases run in a single dialog, so the expected transcript grows along with the actions:
    // one opening line, two lines for each of the four cases and one closing line.
    Lines expected{"dialog 131 \"Add data file location\""};
    user.Type(IDC_LOCATION, "kept");
    for (const auto& c : cases) {
        user.Click(IDC_BROWSE_LOCATION);
        user.PickItemWithoutPath(c.lastError);
        // Each failed pick raises a message box, so each needs its own answer, given in the order
        // in which the boxes appear.
        user.AnswerMessageBox(IDOK);
        expected.push_back(std::string("browse \"") + kBrowseTitle + "\" 9 -> no path " + std::to_string(c.lastError));
        expected.push_back(Box(c.text, MB_ICONINFORMATION));
    }
    user.Click(IDCANCEL);
    expected.push_back("end 131 -> 2");
    EXPECT_EQ(RunAdd(), IDCANCEL);
    EXPECT_EQ(Transcript(), expected);
    // Checking the last state is enough: the text has to have survived all four failures to be
    // there.
    EXPECT_EQ(user.States(IDD_ADD_LOCATION).back(), "location \"kept\" OK on");
}

}  // namespace
