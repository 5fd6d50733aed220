// The Options dialog over the DSN Setup dialog: the open mode as stored and as chosen, and the
// translator check box as the drivers' odbcinst.ini registers the translator.
#include "dialog_fixture.h"

#include "dialogs/options_dialog.h"
#include "resources/resource.h"

#include <ostream>

namespace {

using dialogtest::Box;
using dialogtest::DialogTest;
using dialogtest::Join;
using dialogtest::kDriver;
using dialogtest::OpeningLines;
using dialogtest::OptionsState;

const std::string kOpenOptions = "dialog 124 \"Options\"";
const std::string k1013 = Box("The OpenMode value for this DSN was not set or was out of range. The OpenMode value is now set to the default 'NORMAL' mode.", 0x40);
const std::string k1034 = Box("Failed to retrieve the DSN's OpenMode value. It might have been deleted. The OpenMode value is now set to the default 'NORMAL' mode.", 0x40);

// The base fixture checks that no scripted step is left over, so each test must queue exactly as
// many answers and clicks as its dialogs use up.
class OptionsDialog : public DialogTest {
protected:
    // A data source [Old] on DEMODATA with these further keys.
    void StoreOld(const std::string& keys) {
        // The keys are appended as they are, so each needs its own line end. They fall into [Old]
        // because it is the last section written.
        StoreUserIni(std::string("[Old]\nDriver=") + kDriver + "\nDescription=Mine\nDBQ=DEMODATA\n" + keys);
    }
    // Matches what StoreOld writes: with a name and a database both set, OK and Test are enabled.
    static std::string OldState() {
        return "state 108 name=\"Old\" description=\"Mine\" database=\"DEMODATA\" entries=1 ok=on test=on";
    }
};

// ---- Open modes ----

struct OpenModeCase {
    // Used as the test's name, so it must be unique in the table and hold only letters, digits and
    // underscores.
    const char* label;
    const char* stored;       // OpenMode as stored
    const char* shown;        // the radio button checked when the dialog opens
    bool reset;               // message 1013 when it opens
    int choose;               // a radio button the user clicks, or 0
    int close;                // IDOK or IDCANCEL on the Options dialog
    const char* storedAfter;  // OpenMode after the DSN Setup dialog's OK
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failures instead of
// the raw bytes of the struct.
void PrintTo(const OpenModeCase& value, std::ostream* out) { *out << value.label; }

class OpenModes : public OptionsDialog, public ::testing::WithParamInterface<OpenModeCase> {};

TEST_P(OpenModes, AreShownAsStoredAndStoredAsChosen) {
    const auto& c = GetParam();
    StoreOld(std::string("OpenMode=") + c.stored + "\n");
    // The whole script is queued before Configure, because the dialogs are modal and the call
    // returns only after the last one has closed.
    user.Click(IDC_OPTIONS);
    // The box comes up before the Options dialog takes input, so its answer has to precede the
    // clicks.
    if (c.reset) user.AnswerMessageBox(IDOK);
    if (c.choose != 0) user.Click(c.choose);
    user.Click(c.close);
    // This second close ends the DSN Setup dialog, which is what writes odbc.ini; closing Options
    // alone stores nothing.
    user.Click(IDOK);

    ASSERT_TRUE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    std::vector<std::string> options = {OptionsState(c.shown, "disabled")};
    if (c.reset) options.insert(options.begin(), k1013);
    // The opening line goes after the message if there is one. With a reset the list becomes
    // message, opening line, state; without one it is opening line, state.
    options.insert(c.reset ? options.begin() + 1 : options.begin(), kOpenOptions);
    // Any choice other than read-only is expected to show as exclusive, so a case that clicks a
    // third button needs this line extended.
    if (c.choose != 0) options.push_back(OptionsState(c.choose == IDC_MODE_READ_ONLY ? "readonly" : "exclusive", "disabled"));
    options.push_back(c.close == IDOK ? "end 124 -> 1" : "end 124 -> 2");
    EXPECT_EQ(Lines(), Join({OpeningLines(), {OldState()}, options, {"cursor wait", "cursor arrow", "end 108 -> 1"}}));
    EXPECT_EQ((*Stored("Old"))["OpenMode"], c.storedAfter);
}

// Modes are matched by their exact text: "01" is reset although its number is 1, just as "7" is.
// The reset is only a proposal until Options is closed with OK: "01" then becomes "0", while
// Cancel leaves "01" in the file even though the setup dialog's own OK follows. In the same way,
// choosing read-only over "-1" and cancelling keeps "-1".
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenModes,
    ::testing::Values(OpenModeCase{"normal", "0", "normal", false, 0, IDOK, "0"},
                      OpenModeCase{"accelerated", "-1", "accelerated", false, 0, IDOK, "-1"},
                      OpenModeCase{"read_only", "1", "readonly", false, 0, IDOK, "1"},
                      OpenModeCase{"exclusive", "-4", "exclusive", false, 0, IDOK, "-4"},
                      OpenModeCase{"chosen", "0", "normal", false, IDC_MODE_EXCLUSIVE, IDOK, "-4"},
                      OpenModeCase{"chosen_then_cancelled", "-1", "accelerated", false, IDC_MODE_READ_ONLY, IDCANCEL, "-1"},
                      OpenModeCase{"leading_zero_ok", "01", "normal", true, 0, IDOK, "0"},
                      OpenModeCase{"leading_zero_cancelled", "01", "normal", true, 0, IDCANCEL, "01"},
                      OpenModeCase{"out_of_range_ok", "7", "normal", true, 0, IDOK, "0"}),
    [](const auto& info) { return std::string(info.param.label); });

// The request's " 1" takes the place of the stored "1". Its leading blank makes it match no mode,
// so the message appears and the two OKs store "0".
TEST_F(OptionsDialog, BlanksAroundAGivenOpenModeAreNotOneOfTheModes) {
    StoreOld("OpenMode=1\n");
    user.Click(IDC_OPTIONS);
    user.AnswerMessageBox(IDOK);
    user.Click(IDOK);
    user.Click(IDOK);

    ASSERT_TRUE(Configure(ODBC_CONFIG_DSN, {"DSN=Old", "OpenMode= 1"}));
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {OldState(), k1013, kOpenOptions, OptionsState("normal", "disabled"), "end 124 -> 1",
                              "cursor wait", "cursor arrow", "end 108 -> 1"}}));
    EXPECT_EQ((*Stored("Old"))["OpenMode"], "0");
}

// The first visit picks read-only and is closed with OK, yet the second visit shows normal again,
// and its OK is what leaves "0" in the file. The name typed afterwards does not enable OK and
// Test; they come on once a database is chosen as well.
TEST_F(OptionsDialog, NewDsnOpensWithNormalAfterAnEarlierVisitChoseReadOnly) {
    user.Click(IDC_OPTIONS);
    user.Click(IDC_MODE_READ_ONLY);
    user.Click(IDOK);
    user.Click(IDC_OPTIONS);
    user.Click(IDOK);
    user.Type(IDC_DSN_NAME, "Fresh");
    user.Choose(IDC_DATABASE, "DEMODATA");
    user.Click(IDOK);

    ASSERT_TRUE(Add({}));
    const std::string opened = "state 108 name=\"\" description=\"" + std::string(kDriver) + "\" database=\"\" entries=1 ok=off test=off";
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {opened, kOpenOptions, OptionsState("normal", "disabled"), OptionsState("readonly", "disabled"),
                              "end 124 -> 1", kOpenOptions, OptionsState("normal", "disabled"), "end 124 -> 1",
                              "state 108 name=\"Fresh\" description=\"" + std::string(kDriver) +
                                  "\" database=\"\" entries=1 ok=off test=off",
                              "state 108 name=\"Fresh\" description=\"" + std::string(kDriver) +
                                  "\" database=\"DEMODATA\" entries=1 ok=on test=on",
                              "cursor wait", "cursor arrow", "end 108 -> 1"}}));
    EXPECT_EQ((*Stored("Fresh"))["OpenMode"], "0");
}

// The DSN Setup dialog always fills the open mode first; opened on its own over a record that
// has none, the dialog says so.
TEST_F(OptionsDialog, MissingOpenModeOfAnExistingDsnIsReportedAndSetToNormal) {
    // The new record holds no open mode, and gfNewDSN set to FALSE makes the dialog treat the data
    // source as an existing one.
    coretest::AttributeRecord record;
    gfNewDSN = FALSE;
    user.AnswerMessageBox(IDOK);
    user.Click(IDOK);

    // The dialog runs here without DSN Setup above it, so the expected lines hold neither the
    // opening lines nor any state of dialog 108.
    EXPECT_EQ(DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_OPTIONS), user.ParentWindow(), OptionsDlgProc, 0), IDOK);
    EXPECT_EQ(Lines(), (std::vector<std::string>{k1034, kOpenOptions, OptionsState("normal", "disabled"), "end 124 -> 1"}));
    // OK writes the value "0" but leaves the present flag of the open mode at 0, whereas both
    // translation keys are marked present.
    EXPECT_STREQ(record[KEY_OPENMODE].value, "0");
    EXPECT_EQ(record[KEY_OPENMODE].present, 0) << "the open mode's present flag is the DSN Setup dialog's";
    EXPECT_EQ(record[KEY_TRANSLATEDLL].present, 1);
    EXPECT_EQ(record[KEY_TRANSLATEOPTION].present, 1);
}

// ---- The translator ----

struct TranslatorCase {
    const char* label;
    const char* registration;   // "Kestrine Software OEM to ANSI" in [ODBC Translators], or null
    const char* translator;     // its "Translator" key, or null
    const char* storedDll;      // TranslationDLL of the data source
    const char* shown;          // the check box when the dialog opens
    // Whether the user flips the check box before closing. It must be false where the box is shown
    // as disabled.
    bool toggle;
    int close;
    // An empty string means the key is still in the file with an empty value, not that it is gone.
    const char* dllAfter;
    const char* optionAfter;
};

void PrintTo(const TranslatorCase& value, std::ostream* out) { *out << value.label; }

class Translators : public OptionsDialog, public ::testing::WithParamInterface<TranslatorCase> {};

TEST_P(Translators, FollowTheRegistrationAndTheCheckBox) {
    const auto& c = GetParam();
    std::string odbcinst;
    // A null registration leaves out the [ODBC Translators] section, so the translator counts as
    // not registered even though its own section follows.
    if (c.registration != nullptr)
        odbcinst += std::string("[ODBC Translators]\nKestrine Software OEM to ANSI=") + c.registration + "\n";
    // Without a translator path the section is still written, but with a Setup key only. That
    // tests a registered translator whose file is unknown.
    if (c.translator != nullptr)
        odbcinst += std::string("[Kestrine Software OEM to ANSI]\nTranslator=") + c.translator + "\n";
    else
        odbcinst += "[Kestrine Software OEM to ANSI]\nSetup=/opt/oem/setup.so\n";
    AddToOdbcinst(odbcinst);
    // The option starts as 7 so that the result shows who wrote last: OK on Options empties it,
    // Cancel leaves the 7.
    StoreOld(std::string("OpenMode=0\nTranslationDLL=") + c.storedDll + "\nTranslationOption=7\n");
    user.Click(IDC_OPTIONS);
    if (c.toggle) user.Toggle(IDC_OEM_ANSI);
    user.Click(c.close);
    user.Click(IDOK);

    ASSERT_TRUE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    std::vector<std::string> options = {kOpenOptions, OptionsState("normal", c.shown)};
    // One toggle gives exactly one further state, the opposite of the one shown at the start.
    if (c.toggle) options.push_back(OptionsState("normal", std::string(c.shown) == "on" ? "off" : "on"));
    options.push_back(c.close == IDOK ? "end 124 -> 1" : "end 124 -> 2");
    EXPECT_EQ(Lines(), Join({OpeningLines(), {OldState()}, options, {"cursor wait", "cursor arrow", "end 108 -> 1"}}));
    const auto stored = *Stored("Old");
    // Using at() makes a missing key throw and fail the test, where operator[] on a map would
    // quietly yield an empty string.
    EXPECT_EQ(stored.at("TranslationDLL"), c.dllAfter);
    EXPECT_EQ(stored.at("TranslationOption"), c.optionAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Translators,
    ::testing::Values(
        TranslatorCase{"installed_checked_by_the_user", "Installed", "/opt/oem/oem2ansi.so", "", "off", true, IDOK,
                       "/opt/oem/oem2ansi.so", ""},
        TranslatorCase{"registration_in_capitals", "INSTALLED", "/opt/oem/oem2ansi.so", "/old/oem.so", "on", false,
                       IDOK, "/opt/oem/oem2ansi.so", ""},
        TranslatorCase{"registration_in_lower_case", "installed", "/opt/oem/oem2ansi.so", "", "off", false, IDOK, "",
                       ""},
        TranslatorCase{"unchecked_by_the_user", "Installed", "/opt/oem/oem2ansi.so", "/old/oem.so", "on", true, IDOK,
                       "", ""},
        TranslatorCase{"installed_without_its_file", "Installed", nullptr, "", "off", true, IDOK, "", ""},
        TranslatorCase{"not_installed_lost_on_ok", "No", "/opt/oem/oem2ansi.so", "/old/oem.so", "disabled", false,
                       IDOK, "", ""},
        TranslatorCase{"not_installed_kept_on_cancel", "No", "/opt/oem/oem2ansi.so", "/old/oem.so", "disabled", false,
                       IDCANCEL, "/old/oem.so", "7"},
        TranslatorCase{"not_registered", nullptr, "/opt/oem/oem2ansi.so", "/old/oem.so", "disabled", false, IDOK, "",
                       ""}),
    [](const auto& info) { return std::string(info.param.label); });

// Help leaves the Options dialog open with its state unchanged, so no second state line is
// expected. The two Cancels close Options and then DSN Setup, and the request returns FALSE.
TEST_F(OptionsDialog, HelpOpensTheOptionsTopic) {
    StoreOld("OpenMode=0\n");
    user.Click(IDC_OPTIONS);
    user.Click(IDC_HELP_BUTTON);
    user.Click(IDCANCEL);
    user.Click(IDCANCEL);

    EXPECT_FALSE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {OldState(), kOpenOptions, OptionsState("normal", "disabled"), "help \"Talsetup.hlp\" 1 1",
                              "end 124 -> 2", "end 108 -> 2"}}));
}

}  // namespace
