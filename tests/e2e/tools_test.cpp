// The command-line tools: registering the driver in a private odbcinst.ini, then asking for a
// data source through unixODBC as an administrator would.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

namespace {

using odbcenv::OdbcSandbox;

const std::string kBin = TALSETUP_BIN_DIR;

TEST(Tools, RegisterThenAddConfigureRemove) {
    OdbcSandbox sandbox;
    std::filesystem::remove(sandbox.Root() / "etc" / "odbcinst.ini");
    std::filesystem::remove(sandbox.SystemIni());

    auto registered = sandbox.RunProgram(kBin + "/talsetup-register --lib-dir " + testenv::BuildLibDir());
    ASSERT_EQ(registered.status, 0) << registered.output;
    auto driver = OdbcSandbox::ReadSection(sandbox.Root() / "etc" / "odbcinst.ini", odbcenv::kDriver);
    ASSERT_TRUE(driver);
    EXPECT_EQ((*driver)["Setup"], testenv::BuildLibDir() + "/libtalsetup.so");
    EXPECT_EQ((*driver)["Setup64"], testenv::BuildLibDir() + "/libtalsetup.so");
    EXPECT_TRUE(std::filesystem::exists(sandbox.SystemIni())) << "an empty system odbc.ini is created";

    auto drivers = sandbox.RunProgram("odbcinst -q -d");
    EXPECT_NE(drivers.output.find(std::string("[") + odbcenv::kDriver + "]"), std::string::npos) << drivers.output;

    auto added = sandbox.RunProgram(kBin + "/kestrine-dsn add --system 'Tool Demo' DBQ=DEMODATA");
    ASSERT_EQ(added.status, 0) << added.output;
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.SystemIni(), "Tool Demo"))["DBQ"], "DEMODATA");

    auto configured = sandbox.RunProgram(kBin + "/kestrine-dsn configure --system 'Tool Demo' Description=Edited");
    ASSERT_EQ(configured.status, 0) << configured.output;
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.SystemIni(), "Tool Demo"))["Description"], "Edited");

    auto refused = sandbox.RunProgram(kBin + "/kestrine-dsn add Nowhere DBQ=NOSUCHDATABASE");
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find("was not added"), std::string::npos) << refused.output;

    auto removed = sandbox.RunProgram(kBin + "/kestrine-dsn remove --system 'Tool Demo'");
    ASSERT_EQ(removed.status, 0) << removed.output;
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.SystemIni(), "Tool Demo"));

    auto usage = sandbox.RunProgram(kBin + "/kestrine-dsn frobnicate X");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.output.find("Usage:"), std::string::npos);
}

TEST(Tools, RegisterRefusesAFolderWithoutTheLibrary) {
    OdbcSandbox sandbox;
    auto run = sandbox.RunProgram(kBin + "/talsetup-register --lib-dir " + sandbox.Root().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("no libtalsetup.so"), std::string::npos) << run.output;
}

}  // namespace
