// The Create Database and Add data file location dialogs run from the library's own objects,
// on the real window manager, against the real utility library over a private data folder.
#pragma once

#include "dialog_user.h"

#include "../core/library_fixture.h"
#include "../engine/component_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace createtest {

inline constexpr const char* kCaption = "Kestrine ODBC Engine DSN Setup";

// A transcript line of a message box of the dialogs.
std::string Box(UINT flags, const std::string& text, int answer = IDOK);

// The next allocation of exactly `bytes` bytes that the library's own code asks for fails, as
// when memory runs out.
void FailNextAllocationOf(std::size_t bytes);

// A named database as the utility library's catalogue (SQLite) holds it.
struct CatalogueRow {
    std::string name{};
    std::string dictionary{};
    std::string dataLocations{};
    int bound = -1;
    int integrityEnforced = -1;
    int createDictionary = -1;
    int securityPolicy = -1;
    bool operator==(const CatalogueRow&) const = default;
};
void PrintTo(const CatalogueRow& row, std::ostream* out);
std::optional<CatalogueRow> ReadCatalogue(const std::filesystem::path& dataDir, const std::string& name);
std::vector<std::string> CatalogueNames(const std::filesystem::path& dataDir);

// The three dictionary files the utility library writes.
bool HasDictionaryFiles(const std::filesystem::path& folder);
// The names of a folder's files, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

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

class DialogTest : public ::testing::Test {
protected:
    DialogTest();

    // Runs the dialog of this template with its procedure, owned by the scripted parent window.
    INT_PTR RunCreate();
    INT_PTR RunAdd();

    // A folder of the test, made if `make`; its Linux path.
    std::string Folder(const std::string& name, bool make = true) const;
    std::filesystem::path DataDir() const { return data_.path(); }
    std::vector<std::string> Transcript() const { return user.TranscriptLines(); }

    enginetest::PrivateDataDir data_;
    coretest::AttributeRecord record;
    DialogUser user;
};

}  // namespace createtest
