// The Create Database and Add data file location dialogs run from the library's own objects,
// on the real window manager, against the real utility library over a private data folder.
#pragma once

#include "catalogue_files.h"
#include "probing_user.h"

#include "../core/library_fixture.h"
#include "../engine/component_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace createtest {

// The probing user, with every step that goes against the script failing the running test.
class DialogUser : public dialogtest::ProbingUser {
public:
    DialogUser();
};

// The next allocation of exactly `bytes` bytes that the library's own code asks for fails, as
// when memory runs out.
void FailNextAllocationOf(std::size_t bytes);

// The process works in `folder` while the object lives, so that relative paths such as the
// library's "C:\\DB" (the folder "C:/DB" here) are found there.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& folder);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// The Create Database and Add dialogs, which work on the engine's catalogue.
class CatalogueDialogTest : public ::testing::Test {
protected:
    CatalogueDialogTest();
    ~CatalogueDialogTest() override;

    // Runs the dialog of this template with its procedure, owned by the scripted parent window.
    INT_PTR RunCreate();
    INT_PTR RunAdd();

    // A folder of the test, made if `make`; its Linux path.
    std::string Folder(const std::string& name, bool make = true) const;
    std::filesystem::path DataDir() const { return data_.path(); }
    std::vector<std::string> Transcript() const { return user.TranscriptLines(); }

    // What the file search and the folder browser had handed out before the test: every
    // search the test opens is closed and every folder it is given is released.
    int searchesBefore_;
    int itemsBefore_;
    enginetest::PrivateDataDir data_;
    coretest::AttributeRecord record;
    DialogUser user;
};

}  // namespace createtest
