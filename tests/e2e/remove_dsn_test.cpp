// Removing a data source through unixODBC's SQLConfigDataSource.
#include "odbc_sandbox.h"

#include <talwin/scripted_frontend.h>

#include <gtest/gtest.h>

#include <ostream>
#include <odbcinst.h>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

constexpr const char* kWarning =
    "This data source is used by the Kestrine replication process. If you remove it, the "
    "replication process will not function properly. Do you want to continue?";

struct Scope {
    const char* name;
    WORD removeRequest;
    bool system;
};

void PrintTo(const Scope& value, std::ostream* out) { *out << value.name; }

class RemoveDsn : public ::testing::TestWithParam<Scope> {
protected:
    std::filesystem::path Ini() const { return GetParam().system ? sandbox.SystemIni() : sandbox.UserIni(); }
    void Store(const std::string& replication) {
        testenv::WriteFile(Ini(), "[Keep]\nDriver=x\n\n[Replicated]\nDriver=" + std::string(odbcenv::kDriver) +
                                      "\nDBQ=DEMODATA\nReplicationSystem=" + replication + "\n");
    }
    BOOL Remove(HWND window, const std::string& name) {
        std::string attributes = Attributes({"DSN=" + name});
        return SQLConfigDataSource(window, GetParam().removeRequest, odbcenv::kDriver, attributes.c_str());
    }

    OdbcSandbox sandbox;
};

TEST_P(RemoveDsn, WithoutWindowRemovesAtOnce) {
    Store("YES");
    talwin::ScriptedFrontEnd frontEnd;
    EXPECT_TRUE(Remove(nullptr, "Replicated"));
    EXPECT_FALSE(OdbcSandbox::ReadSection(Ini(), "Replicated"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Keep"));
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
}

TEST_P(RemoveDsn, ReplicationWarningNoKeepsTheSection) {
    Store("YES");
    talwin::ScriptedFrontEnd frontEnd;
    frontEnd.AnswerMessageBox(IDNO);
    EXPECT_TRUE(Remove(frontEnd.ParentWindow(), "Replicated"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Replicated"));

    auto boxes = frontEnd.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kWarning);
    EXPECT_EQ(boxes[0].caption, "Kestrine ODBC Engine DSN Setup");
    EXPECT_EQ(boxes[0].flags, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes[0].owner, frontEnd.ParentWindow());
    EXPECT_TRUE(frontEnd.Failures().empty());
}

TEST_P(RemoveDsn, ReplicationWarningYesRemoves) {
    Store("yes");
    talwin::ScriptedFrontEnd frontEnd;
    frontEnd.AnswerMessageBox(IDYES);
    EXPECT_TRUE(Remove(frontEnd.ParentWindow(), "Replicated"));
    EXPECT_FALSE(OdbcSandbox::ReadSection(Ini(), "Replicated"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Keep"));
    EXPECT_EQ(frontEnd.MessageBoxes().size(), 1u);
    EXPECT_TRUE(frontEnd.Failures().empty());
}

TEST_P(RemoveDsn, NoReplicationMarkRemovesWithoutAsking) {
    Store("No");
    talwin::ScriptedFrontEnd frontEnd;
    EXPECT_TRUE(Remove(frontEnd.ParentWindow(), "Replicated"));
    EXPECT_FALSE(OdbcSandbox::ReadSection(Ini(), "Replicated"));
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
}

TEST_P(RemoveDsn, UnknownNameTouchesNothing) {
    Store("No");
    talwin::ScriptedFrontEnd frontEnd;
    Remove(frontEnd.ParentWindow(), "Nobody");
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Replicated"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Keep"));
}

INSTANTIATE_TEST_SUITE_P(Scopes, RemoveDsn,
                         ::testing::Values(Scope{"User", ODBC_REMOVE_DSN, false},
                                           Scope{"System", ODBC_REMOVE_SYS_DSN, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
