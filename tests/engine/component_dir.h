// A private component folder for a test: the build's services component linked in, the given
// component files linked in, and a registry of its own that lists them. KSTR_COMPONENT_DIR
// points at it and KSTR_DATA_DIR at a private data folder while the object lives.
#pragma once

#include "test_env.h"

#include <memory>
#include <string>
#include <vector>

namespace enginetest {

struct RegisteredComponent {
    std::string file;  // a file of the build's lib folder
    std::string type;
    std::string version;
    std::string platform;
};

class PrivateComponentDir {
public:
    explicit PrivateComponentDir(const std::vector<RegisteredComponent>& components);

    std::filesystem::path componentDir() const { return root_ / "components"; }
    std::filesystem::path dataDir() const { return root_ / "data"; }

private:
    testenv::TempDir root_;
    std::unique_ptr<testenv::ScopedEnv> componentEnv_;
    std::unique_ptr<testenv::ScopedEnv> dataEnv_;
};

// The build's own components and a private data folder: the real utility library.
class PrivateDataDir {
public:
    PrivateDataDir();

    const std::filesystem::path& path() const { return data_; }
    std::string str() const { return data_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return data_ / name; }

private:
    testenv::TempDir root_;
    std::filesystem::path data_;
    testenv::ScopedEnv componentEnv_;
    testenv::ScopedEnv dataEnv_;
};

}  // namespace enginetest
