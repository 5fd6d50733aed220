// The loader's tests run against real shared libraries: the services component and the engine
// core of the build and the doubles of this folder, linked into a private component folder
// with a registry the test writes. The loader keeps process-wide state that is never reset:
// each test asks for a process as it started (freshprocess::RanElsewhere).
#pragma once

#include "test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loadertest {

// Paths of the component libraries under test, as the build made them.
inline constexpr const char* kServicesLibrary = LOADERTEST_SERVICES_LIBRARY;
inline constexpr const char* kEngineCoreLibrary = LOADERTEST_ENGINE_CORE_LIBRARY;
inline constexpr const char* kUtilityDouble = LOADERTEST_UTILITY_DOUBLE;
inline constexpr const char* kPartialUtilityDouble = LOADERTEST_PARTIAL_UTILITY_DOUBLE;
inline constexpr const char* kGatedEngineDouble = LOADERTEST_GATED_ENGINE_DOUBLE;

struct LogRecord {
    std::string time;
    std::string severity;
    std::string source;
    std::string text;
};

class LoaderTest : public ::testing::Test {
protected:
    LoaderTest();

    // Links a library into the component folder under `name` (default: its own file name).
    std::string AddComponent(const std::string& library, const std::string& name = {});
    // Replaces components.reg with these lines.
    void WriteRegistry(const std::vector<std::string>& lines);
    void WriteEngineState(std::string_view text);
    std::string EngineState() const;

    std::vector<LogRecord> LogRecords() const;
    // The texts of the records of one source, in order.
    std::vector<std::string> LogTexts(std::string_view source) const;
    std::size_t CountLogTexts(std::string_view source, std::string_view text) const;

    std::filesystem::path ComponentPath(const std::string& name) const { return components_ / name; }

    testenv::TempDir components_;
    testenv::TempDir data_;

private:
    testenv::ScopedEnv componentDir_;
    testenv::ScopedEnv dataDir_;
    testenv::ScopedEnv showErrors_;
};

}  // namespace loadertest
