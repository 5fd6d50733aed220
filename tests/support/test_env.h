// Small fixtures shared by the tests: a temporary folder and an environment variable that is
// put back as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testenv {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class ScopedEnv {
public:
    // Sets `name` to `value`; a null value unsets it.
    ScopedEnv(std::string name, const char* value);
    ScopedEnv(std::string name, const std::string& value) : ScopedEnv(std::move(name), value.c_str()) {}
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// The path with backslashes, as a Win32 program writes it.
std::string WindowsPath(const std::filesystem::path& path);

// The build's folder of installed libraries and components (where libtalsetup.so lives).
std::string BuildLibDir();

}  // namespace testenv
