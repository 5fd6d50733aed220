// Version information from the numeric suffix of a file's real name, for ELF files only.
#include <windows.h>

#include <gtest/gtest.h>

#include <test_env.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The source of the ELF content for the copies below. It is a fixed path, so the tests that copy
// it need this very file on the machine.
const char* const kSystemInstaller = "/usr/lib/x86_64-linux-gnu/libodbcinst.so.2.0.0";

// Each DWORD packs two 16-bit parts, the earlier one in the high half: 2.3.11 is ms 0x00020003 and
// ls 0x000B0000, with 11 as 0x000B and the absent fourth part as 0.
struct FileVersion {
    DWORD ms;
    DWORD ls;
};

// The whole road the installer binding takes: size, block, root block.
std::optional<FileVersion> VersionOf(const std::string& name) {
    // Starts at a value other than 0, so that the check below proves the call wrote to it.
    DWORD handle = 99;
    DWORD size = GetFileVersionInfoSizeA(name.c_str(), &handle);
    // The checks in this helper are EXPECT, because a failing ASSERT returns without a value and
    // would not compile in a function that returns one.
    EXPECT_EQ(handle, 0u);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> block(size);
    EXPECT_TRUE(GetFileVersionInfoA(name.c_str(), handle, size, block.data()));
    void* root = nullptr;
    UINT rootSize = 0;
    // root points into block, so the numbers are copied into a FileVersion before block goes away.
    EXPECT_TRUE(VerQueryValueA(block.data(), "\\", &root, &rootSize));
    EXPECT_EQ(rootSize, sizeof(VS_FIXEDFILEINFO));
    // A failed EXPECT does not stop the function, so a null root must be caught before it is read.
    if (root == nullptr) return std::nullopt;
    auto* info = static_cast<VS_FIXEDFILEINFO*>(root);
    EXPECT_EQ(info->dwSignature, VS_FFI_SIGNATURE);
    return FileVersion{info->dwFileVersionMS, info->dwFileVersionLS};
}

class FileVersionTest : public ::testing::Test {
protected:
    // copy_file throws when the target exists, so a test can use each name only once.
    std::string Copy(const std::string& name) {
        fs::copy_file(kSystemInstaller, dir_ / name);
        return (dir_ / name).string();
    }
    // The target is stored as given; a bare name is therefore looked up in the link's own folder.
    std::string Link(const std::string& name, const std::string& target) {
        fs::create_symlink(target, dir_ / name);
        return (dir_ / name).string();
    }
    testenv::TempDir dir_;
};

TEST_F(FileVersionTest, SuffixOfTheRealNameGivesTheVersion) {
    struct Case {
        std::string name;
        DWORD ms;
        DWORD ls;
    };
    // Parts that are missing count as 0 and a fifth part is dropped. 65535 is the largest value a
    // 16-bit part can hold, giving 0xFFFF in the high half of ms.
    const Case cases[] = {
        {"libodbcinst.so.2.3.11", 0x00020003, 0x000B0000},
        {"libodbcinst.so.7", 0x00070000, 0x00000000},
        {"libodbcinst.so.1.2.3.4", 0x00010002, 0x00030004},
        {"libodbcinst.so.1.2.3.4.5", 0x00010002, 0x00030004},
        {"libodbcinst.so.65535.0", 0xFFFF0000, 0x00000000},
    };
    for (const auto& c : cases) {
        auto version = VersionOf(Copy(c.name));
        ASSERT_TRUE(version) << c.name;
        EXPECT_EQ(version->ms, c.ms) << c.name;
        EXPECT_EQ(version->ls, c.ls) << c.name;
    }
}

TEST_F(FileVersionTest, SymlinksAreResolvedFirst) {
    Copy("libodbcinst.so.2.3.11");
    // The link's own suffix would give 2.0. The expected 2.3.11 can only come from the file it
    // points to.
    auto version = VersionOf(Link("libodbcinst.so.2", "libodbcinst.so.2.3.11"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->ms, 0x00020003u);
    EXPECT_EQ(version->ls, 0x000B0000u);

    auto system = VersionOf("/usr/lib/x86_64-linux-gnu/libodbcinst.so.2");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->ms, 0x00020000u);
    EXPECT_EQ(system->ls, 0u);
}

TEST_F(FileVersionTest, TheModuleNameTableAppliesWithWindowsPaths) {
    Copy("libodbcinst.so.2.1.0");
    Link("libodbcinst.so.2", "libodbcinst.so.2.1.0");
    // This name has no numeric suffix and no file of that name is made here. The version is found
    // by going from the table's Linux name, libodbcinst.so.2, through the link to the file ending
    // in 2.1.0.
    auto version = VersionOf(dir_.str() + "\\odbccp32.dll");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->ms, 0x00020001u);
}

TEST_F(FileVersionTest, FilesWithoutAVersionHaveNone) {
    // Has a good suffix but no ELF content, so the name alone must not be enough.
    testenv::WriteFile(dir_ / "libtext.so.1.2", "not an ELF file, though named like a library\n");
    // A single byte, the first of the four that open an ELF file: a file shorter than the mark
    // must be handled too.
    testenv::WriteFile(dir_ / "tiny.so.1", "\x7f");
    // The copies are real ELF files, so here it is the name that has to rule them out. 70000 is
    // above the 65535 that a part can hold.
    const std::string names[] = {
        Copy("libodbcinst.so"),        // no suffix
        Copy("libodbcinst.so.2.x"),    // not numeric at the end
        Copy("libodbcinst.so.70000"),  // too big for a version part
        Copy("12"),                    // nothing but a number
        (dir_ / "libtext.so.1.2").string(),
        (dir_ / "tiny.so.1").string(),
        dir_.str(),
    };
    for (const auto& name : names) {
        EXPECT_EQ(GetFileVersionInfoSizeA(name.c_str(), nullptr), 0u) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND)) << name;
    }
    // A file that is not there gives a different error from a file without a version, so a caller
    // can tell the two apart.
    EXPECT_EQ(GetFileVersionInfoSizeA((dir_ / "missing.so.1").c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileVersionTest, BlockIsCheckedBeforeItIsFilledOrRead) {
    std::string name = Copy("libodbcinst.so.3.1");
    DWORD size = GetFileVersionInfoSizeA(name.c_str(), nullptr);
    ASSERT_GT(size, sizeof(VS_FIXEDFILEINFO));
    // One byte more than needed, filled with 0xAB, stands guard behind the block to show a write
    // past size.
    std::vector<unsigned char> block(size + 1, 0xAB);
    EXPECT_FALSE(GetFileVersionInfoA(name.c_str(), 0, size - 1, block.data())) << "too small a buffer";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_FALSE(GetFileVersionInfoA(name.c_str(), 0, size, nullptr));
    ASSERT_TRUE(GetFileVersionInfoA(name.c_str(), 0, size, block.data()));
    EXPECT_EQ(block[size], 0xAB) << "nothing written beyond the size";

    void* value = nullptr;
    UINT length = 0;
    // Only the root block is offered; queries for strings and translations fail even on a
    // well-filled block.
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\FileVersion", &value, &length));
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    // A buffer of the right size that GetFileVersionInfoA never filled is refused as well.
    std::vector<unsigned char> notABlock(size, 0);
    EXPECT_FALSE(VerQueryValueA(notABlock.data(), "\\", &value, &length));
}

}  // namespace
