// Every kind of request through SQLConfigDataSource, one row each, with the odbc.ini bytes it
// must leave in the user's and the system's file. The same rows run in two processes: one
// linked with the machine's installer, whichever release it is, and one linked with the locking
// stand-in, where no request may make a call that would wait for the configuration lock. What
// was stored is read back with the machine's odbcinst too.
#include "locking_installer_probe.h"
#include "odbc_request_fixture.h"
#include "resources/resource.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using dialogtest::ProbingUser;

// "{client}" in a row's files stands for the build's client driver.
std::string Expand(std::string text) {
    const std::string client = testenv::BuildLibDir() + "/libtalclidr.so";
    for (std::size_t at; (at = text.find("{client}")) != std::string::npos;) text.replace(at, 8, client);
    return text;
}

// The sections of an odbc.ini written by the installer, by name, each as its lines run.
std::vector<std::pair<std::string, std::string>> Sections(const std::string& file) {
    std::vector<std::pair<std::string, std::string>> sections;
    for (std::size_t start = 0, end; start < file.size(); start = end + 1) {
        end = std::min(file.find('\n', start), file.size());
        const std::string line = file.substr(start, end - start);
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            sections.emplace_back(line.substr(1, line.size() - 2), line + "\n");
        else if (!line.empty() && !sections.empty())
            sections.back().second += line + "\n";
    }
    return sections;
}

constexpr const char* kOld =
    "[Old]\nDriver=Kestrine ODBC Engine Interface\nDescription=Old one\nDBQ=DEMODATA\nOpenMode=1\n"
    "TranslationDLL=\nTranslationOption=\nToolKey=kept by another tool\n\n";
constexpr const char* kNeighbour = "[Neighbour]\nDriver=Other Tool\nDescription=Next door\n\n";

struct RequestRow {
    const char* label;
    WORD request;
    bool dialog;                                // with the scripted user's window as the parent
    std::vector<std::string> attributes;
    std::function<void(ProbingUser&)> script;   // what the user does in the dialogs
    const char* userBefore;
    const char* systemBefore;
    bool succeeds;
    const char* userAfter;
    const char* systemAfter;
    const char* shown = nullptr;                // a message box text the user must have seen
};

void PrintTo(const RequestRow& value, std::ostream* out) { *out << value.label; }

void TypeFreshAndChooseTheDatabase(ProbingUser& user) {
    user.Type(IDC_DSN_NAME, "Fresh");
    user.Choose(IDC_DATABASE, "DEMODATA");
    user.Click(IDOK);
}
void RenameToNew(ProbingUser& user) {
    user.Clear(IDC_DSN_NAME);
    user.Type(IDC_DSN_NAME, "New");
    user.Click(IDOK);
}
void ChangeTheDescription(ProbingUser& user) {
    user.Clear(IDC_DSN_DESCRIPTION);
    user.Type(IDC_DSN_DESCRIPTION, "Changed");
    user.Click(IDOK);
}
void TestTheConnectionThenCancel(ProbingUser& user) {
    user.Click(IDC_TEST);
    user.AnswerMessageBox(IDOK);
    user.Click(IDCANCEL);
}
void Nothing(ProbingUser&) {}

// What an add writes: the client driver, then the keys in the order the library stores them.
constexpr const char* kFreshAdded =
    "[Fresh]\nDriver={client}\nDescription=Kestrine ODBC Engine Interface\nDBQ=DEMODATA\nOpenMode=0\n"
    "TranslationDLL=\nTranslationOption=\n\n";
constexpr const char* kOldConfigured =
    "[Old]\nDriver={client}\nDescription=Changed\nDBQ=DEMODATA\nOpenMode=0\nTranslationDLL=\n"
    "TranslationOption=\nToolKey=kept by another tool\n\n";
constexpr const char* kOldThroughTheDialog =
    "[Old]\nDriver={client}\nDescription=Changed\nDBQ=DEMODATA\nOpenMode=1\nTranslationDLL=\n"
    "TranslationOption=\nToolKey=kept by another tool\n\n";
constexpr const char* kRenamed =
    "[New]\nDriver={client}\nDescription=Old one\nDBQ=DEMODATA\nOpenMode=1\nTranslationDLL=\n"
    "TranslationOption=\nToolKey=kept by another tool\n\n";

std::string Joined(const char* first, const char* second) { return std::string(first) + second; }

const std::vector<RequestRow>& Rows() {
    static const std::string oldAndNeighbour = Joined(kOld, kNeighbour);
    static const std::string addedBesideNeighbour = Joined(kNeighbour, kFreshAdded);
    static const std::string configuredAndNeighbour = Joined(kOldConfigured, kNeighbour);
    static const std::string dialogConfiguredAndNeighbour = Joined(kOldThroughTheDialog, kNeighbour);
    static const std::string renamedAndNeighbour = Joined(kNeighbour, kRenamed);
    static const std::vector<RequestRow> rows = {
        {"user_add_silent", ODBC_ADD_DSN, false, {"DSN=Fresh", "DBQ=DEMODATA"}, Nothing, kNeighbour, "", true,
         addedBesideNeighbour.c_str(), ""},
        {"system_add_silent", ODBC_ADD_SYS_DSN, false, {"DSN=Fresh", "DBQ=DEMODATA"}, Nothing, "", kNeighbour, true,
         "", addedBesideNeighbour.c_str()},
        {"user_configure_silent", ODBC_CONFIG_DSN, false, {"DSN=Old", "Description=Changed", "OpenMode=0"}, Nothing,
         oldAndNeighbour.c_str(), "", true, configuredAndNeighbour.c_str(), ""},
        {"system_configure_silent", ODBC_CONFIG_SYS_DSN, false, {"DSN=Old", "Description=Changed", "OpenMode=0"},
         Nothing, "", oldAndNeighbour.c_str(), true, "", configuredAndNeighbour.c_str()},
        {"user_remove_silent", ODBC_REMOVE_DSN, false, {"DSN=Old"}, Nothing, oldAndNeighbour.c_str(), kOld, true,
         kNeighbour, kOld},
        {"system_remove_silent", ODBC_REMOVE_SYS_DSN, false, {"DSN=Old"}, Nothing, kOld, oldAndNeighbour.c_str(), true,
         kOld, kNeighbour},
        {"user_add_dialog", ODBC_ADD_DSN, true, {}, TypeFreshAndChooseTheDatabase, kNeighbour, "", true,
         addedBesideNeighbour.c_str(), ""},
        {"system_add_dialog", ODBC_ADD_SYS_DSN, true, {}, TypeFreshAndChooseTheDatabase, "", kNeighbour, true, "",
         addedBesideNeighbour.c_str()},
        {"user_configure_dialog", ODBC_CONFIG_DSN, true, {"DSN=Old"}, ChangeTheDescription, oldAndNeighbour.c_str(), "",
         true, dialogConfiguredAndNeighbour.c_str(), ""},
        {"system_configure_dialog", ODBC_CONFIG_SYS_DSN, true, {"DSN=Old"}, ChangeTheDescription, "",
         oldAndNeighbour.c_str(), true, "", dialogConfiguredAndNeighbour.c_str()},
        {"user_rename_dialog", ODBC_CONFIG_DSN, true, {"DSN=Old"}, RenameToNew, oldAndNeighbour.c_str(), "", true,
         renamedAndNeighbour.c_str(), ""},
        {"system_rename_dialog", ODBC_CONFIG_SYS_DSN, true, {"DSN=Old"}, RenameToNew, "", oldAndNeighbour.c_str(),
         true, "", renamedAndNeighbour.c_str()},
        {"user_remove_with_a_parent", ODBC_REMOVE_DSN, true, {"DSN=Old"}, Nothing, oldAndNeighbour.c_str(), "", true,
         kNeighbour, ""},
        // The Test button connects through the Driver Manager to the client driver in this
        // process; the request then ends with Cancel and stores nothing.
        {"connection_test", ODBC_CONFIG_DSN, true, {"DSN=Old"}, TestTheConnectionThenCancel, oldAndNeighbour.c_str(),
         "", false, oldAndNeighbour.c_str(), "", "Connection successful!"},
    };
    return rows;
}

class Requests : public dialogtest::OdbcRequestTest, public ::testing::WithParamInterface<RequestRow> {
protected:
    Requests() {
        // The stand-in's folder is the system directory, so that its system copy is the same file.
        if (locking.Present()) systemDir.emplace("TALSETUP_SYSTEM_DIR", locking.Folder());
        locking.Clear();
    }

    // What the machine's odbcinst reads of the data sources: the names, and each section whole.
    void ExpectOdbcinstReads(const std::string& userIni, const std::string& systemIni) const {
        std::vector<std::string> names;
        std::vector<std::pair<std::string, std::string>> shown = Sections(userIni);
        for (const auto& [name, text] : Sections(systemIni))
            if (std::none_of(shown.begin(), shown.end(), [&](const auto& s) { return s.first == name; }))
                shown.emplace_back(name, text);
        for (const auto& [name, text] : shown) names.push_back(name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Listed(), names);
        for (const auto& [name, text] : shown)
            EXPECT_EQ(sandbox.RunProgram("odbcinst -q -s -n '" + name + "'").output, text) << name;
    }

    odbcenv::LockingInstallerProbe locking;
    std::optional<testenv::ScopedEnv> systemDir;
};

TEST_P(Requests, WriteTheSameBytesOnEveryInstaller) {
    const auto& row = GetParam();
    testenv::WriteFile(sandbox.UserIni(), row.userBefore);
    testenv::WriteFile(sandbox.SystemIni(), row.systemBefore);
    row.script(user);

    const BOOL result = Request(row.dialog ? user.ParentWindow() : nullptr, row.request, row.attributes);

    EXPECT_EQ(result != 0, row.succeeds);
    EXPECT_EQ(locking.Violations(), std::vector<std::string>{}) << "calls that wait for ever on a locking installer";
    if (row.succeeds) {
        EXPECT_EQ(odbcenv::InstallerErrors().size(), 0u);
    }
    const std::string userAfter = Expand(row.userAfter);
    const std::string systemAfter = Expand(row.systemAfter);
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), userAfter);
    EXPECT_EQ(testenv::ReadFile(sandbox.SystemIni()), systemAfter);
    ExpectOdbcinstReads(userAfter, systemAfter);
    if (row.shown != nullptr) {
        const auto& boxes = user.MessageBoxes();
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const auto& box) { return box.text == row.shown; }))
            << "the user was not shown \"" << row.shown << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Requests, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
