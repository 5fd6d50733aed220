// The engine presence check of add and configure requests, with the stand-in engine in each of
// its states (engine.ini of the data folder).
#include "fresh_process.h"
#include "odbc_sandbox.h"
#include "system_texts.h"

#include <talwin/scripted_frontend.h>

#include <gtest/gtest.h>

#include <ostream>
#include <odbcinst.h>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

using testenv::kNoEngine;

// The engine text is both the starting state and, where workstationAfter is null, the exact text
// expected afterwards.
struct EngineCase {
    const char* name;
    const char* engine;          // engine.ini before the request
    bool stored;                 // whether the add request succeeds
    const char* workstationAfter;  // "workstation=" line expected afterwards, or null: unchanged
};

void PrintTo(const EngineCase& value, std::ostream* out) { *out << value.name; }

class EnginePresence : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EnginePresence, AddRequest) {
    const EngineCase& param = GetParam();
    OdbcSandbox sandbox(param.engine);
    talwin::ScriptedFrontEnd frontEnd;
    std::string attributes = Attributes({"DSN=Demo", "DBQ=DEMODATA"});

    EXPECT_EQ(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()) != FALSE,
              param.stored);
    EXPECT_EQ(OdbcSandbox::ReadSection(sandbox.UserIni(), "Demo").has_value(), param.stored);

    std::string engineAfter = testenv::ReadFile(sandbox.DataDir() / "engine.ini");
    if (param.workstationAfter != nullptr)
        EXPECT_NE(engineAfter.find(param.workstationAfter), std::string::npos) << engineAfter;
    else
        EXPECT_EQ(engineAfter, param.engine);

    // No parent window: no box, even with someone at a front end; what it would have said is
    // the installer error.
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
    if (!param.stored) {
        const auto errors = odbcenv::InstallerErrors();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().code, DWORD(ODBC_ERROR_REQUEST_FAILED));
        EXPECT_EQ(errors.back().text.substr(0, std::string(kNoEngine).size()), kNoEngine);
    }
    EXPECT_TRUE(frontEnd.Failures().empty());
    // The wait cursor frames the check, whatever it finds.
    std::vector<int> cursors;
    for (const auto& entry : frontEnd.Transcript())
        if (entry.kind == talwin::TranscriptEntry::Kind::Cursor) cursors.push_back(entry.cursorId);
    ASSERT_GE(cursors.size(), 2u);
    EXPECT_EQ(cursors.front(), 32514);
    EXPECT_EQ(cursors.back(), 32512);
}

// The first and third cases both begin with the workstation engine installed but not running. With
// a server that answers, the file stays as it is; without one, the line must change from
// "workstation=installed" to "workstation=running".
INSTANTIATE_TEST_SUITE_P(
    EngineStates, EnginePresence,
    ::testing::Values(
        // A server engine answers kind 1 and nothing starts the workstation engine.
        EngineCase{"ServerAnswers", "server=yes\nworkstation=installed\n", true, nullptr},
        EngineCase{"OnlyWorkstationAnswers", "server=no\nworkstation=running\n", true, nullptr},
        EngineCase{"EngineCoreStartsWorkstation", "server=no\nworkstation=installed\n", true,
                   "workstation=running"},
        EngineCase{"NothingAnswers", "server=no\nworkstation=absent\n", false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The data source exists beforehand, so a configure that wrote before checking the engine would
// show as "New" in its Description.
TEST(EnginePresenceConfigure, NothingAnswersFailsConfigureToo) {
    OdbcSandbox sandbox("server=no\nworkstation=absent\n");
    testenv::WriteFile(sandbox.UserIni(), "[Kept]\nDriver=x\nDescription=Old\n");
    talwin::ScriptedFrontEnd frontEnd;
    frontEnd.AnswerMessageBox(IDOK);
    std::string attributes = Attributes({"DSN=Kept", "Description=New"});
    EXPECT_FALSE(SQLConfigDataSource(frontEnd.ParentWindow(), ODBC_CONFIG_DSN, odbcenv::kDriver, attributes.c_str()));
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Kept"))["Description"], "Old");
    ASSERT_EQ(frontEnd.MessageBoxes().size(), 1u);
    // This request passes a parent window, and the box must belong to it.
    EXPECT_EQ(frontEnd.MessageBoxes()[0].owner, frontEnd.ParentWindow());
}

}  // namespace

namespace {

// A component folder with the services component and the utility library but no engine core.
std::filesystem::path ComponentsWithoutEngineCore(const OdbcSandbox& sandbox) {
    const auto components = sandbox.Root() / "components";
    std::filesystem::create_directories(components);
    for (const char* file : {"libtalsvcmg.so", "libtalupi.so"})
        std::filesystem::create_symlink(testenv::BuildLibDir() + "/" + file, components / file);
    testenv::WriteFile(components / "components.reg", "libtalupi.so;UPI;3.20;w3\n");
    return components;
}

// The engine core cannot be bound at all: its component is not installed. The loader logs why,
// and the user is told that no engine answers.
TEST(EnginePresenceWithoutEngineCore, UnboundEngineCoreGivesTheMessage) {
    if (freshprocess::RanElsewhere()) return;
    OdbcSandbox sandbox("server=no\nworkstation=installed\n");
    testenv::ScopedEnv componentDir("KSTR_COMPONENT_DIR", ComponentsWithoutEngineCore(sandbox).string());

    talwin::ScriptedFrontEnd frontEnd;
    frontEnd.AnswerMessageBox(IDOK);
    std::string attributes = Attributes({"DSN=Demo", "DBQ=DEMODATA"});
    EXPECT_FALSE(SQLConfigDataSource(frontEnd.ParentWindow(), ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()));
    ASSERT_EQ(frontEnd.MessageBoxes().size(), 1u);
    EXPECT_EQ(frontEnd.MessageBoxes()[0].text, kNoEngine);
    EXPECT_EQ(frontEnd.MessageBoxes()[0].caption, "Kestrine ODBC Engine DSN Setup");
    EXPECT_EQ(frontEnd.MessageBoxes()[0].flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), "");

    const std::string log = testenv::ReadFile(sandbox.DataDir() / "events.log");
    EXPECT_NE(log.find("VTEXIfc: Status: "), std::string::npos) << log;
    EXPECT_NE(log.find("Could not locate component using Binding Rule: "
                       "lib:///*.dll;platform=w3;type=ENG;version=1.00..1.ff"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("VTEXIfc: Returning Status: "), std::string::npos) << log;
}

// KSTR_DISP_LOAD_ERRS asks for the engine core's load failures in a box: a request with a window
// shows them, before the no-engine box; a silent one shows none of them (its caller is a script
// that nobody watches) and posts why it failed, the failures being in the event log as always.
TEST(EnginePresenceWithoutEngineCore, LoadErrorBoxesOnlyInARequestWithAWindow) {
    if (freshprocess::RanElsewhere()) return;
    OdbcSandbox sandbox("server=no\nworkstation=installed\n");
    testenv::ScopedEnv componentDir("KSTR_COMPONENT_DIR", ComponentsWithoutEngineCore(sandbox).string());
    testenv::ScopedEnv showErrors("KSTR_DISP_LOAD_ERRS", "eng");
    std::string attributes = Attributes({"DSN=Demo", "DBQ=DEMODATA"});

    talwin::ScriptedFrontEnd frontEnd;
    EXPECT_FALSE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()));
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
    const auto errors = odbcenv::InstallerErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().text.substr(0, std::string(kNoEngine).size()), kNoEngine);

    for (int i = 0; i < 4; ++i) frontEnd.AnswerMessageBox(IDOK);
    EXPECT_FALSE(SQLConfigDataSource(frontEnd.ParentWindow(), ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()));
    const auto& boxes = frontEnd.MessageBoxes();
    ASSERT_GE(boxes.size(), 2u);
    for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].caption, "BootstrapLdr");
        EXPECT_EQ(boxes[i].text.substr(0, 9), "VTEXIfc: ") << boxes[i].text;
    }
    EXPECT_EQ(boxes.back().text, kNoEngine);
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), "");
}

}  // namespace
