// A request that fails after the installer has written part of it keeps nothing of it: the file is
// as it was, byte for byte, whether the request worked on a copy or (where the folder takes no new
// file) the installer wrote the file in place. The locking stand-in refuses the write of one key,
// as a system that refuses a write would, so that the failure comes after other keys were written.
#include "closed_folders.h"
#include "locking_installer_probe.h"
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kStored =
    "[Old]\nDriver=Kestrine ODBC Engine Interface\nDescription=Old one\nDBQ=DEMODATA\nOpenMode=1\n\n"
    "[Neighbour]\nDriver=Other Tool\nDescription=Next door\n\n";

struct PartialCase {
    const char* label;
    WORD request;
    std::vector<std::string> attributes;
    const char* refusedKey;
};

class FailedRequests : public ::testing::TestWithParam<PartialCase> {};

// The names in the file's folder, so that nothing of the request is seen to stay beside it.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(FailedRequests, LeaveTheFileAsItWas) {
    const PartialCase& row = GetParam();
    odbcenv::LockingInstallerProbe locking;
    ASSERT_TRUE(locking.Present()) << "built only with the locking stand-in, which can refuse one key";
    odbcenv::OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), kStored);
    const std::vector<std::string> namesBefore = FolderNames(sandbox.UserIni().parent_path());
    testenv::ClosedFolders closed({sandbox.UserIni().parent_path()});
    ASSERT_TRUE(closed.TakeNoNewFile());
    testenv::ScopedEnv refuse("LOCKINST_REFUSE_ENTRY", row.refusedKey);

    const std::string attributes = odbcenv::Attributes(row.attributes);
    EXPECT_FALSE(SQLConfigDataSource(nullptr, row.request, odbcenv::kDriver, attributes.c_str()));

    const auto errors = odbcenv::InstallerErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].text.find("could not be written"), std::string::npos) << errors[0].text;
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), kStored);
    EXPECT_EQ(FolderNames(sandbox.UserIni().parent_path()), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedRequests,
    ::testing::Values(
        // Every key of the record is written, then the driver's.
        PartialCase{"ConfigureLosesItsDriverKey", ODBC_CONFIG_DSN, {"DSN=Old", "Description=Changed", "OpenMode=2"},
                    "Driver"},
        // The section is made, then a key of it is refused.
        PartialCase{"AddLosesItsDescription", ODBC_ADD_DSN, {"DSN=Fresh", "DBQ=DEMODATA", "Description=New one"},
                    "Description"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
