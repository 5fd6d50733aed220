/*
 * Builds the folders and environment variables that decide which components and data a test sees.
 * The variables are set from paths under a temporary root, which is declared before them and so
 * outlives them.
 */
#include "component_dir.h"

namespace enginetest {

PrivateComponentDir::PrivateComponentDir(const std::vector<RegisteredComponent>& components) {
    const auto libDir = std::filesystem::path(testenv::BuildLibDir());
    std::filesystem::create_directories(componentDir());
    std::filesystem::create_directories(dataDir());
    std::filesystem::create_symlink(libDir / "libtalsvcmg.so", componentDir() / "libtalsvcmg.so");
    std::string registry = "# file;type;version;platform\n";
    for (const auto& component : components) {
        // A file listed twice throws here, because its link already exists. A registry line reads
        // like "libtalupi_double.so;UPI;3.20;w3".
        std::filesystem::create_symlink(libDir / component.file, componentDir() / component.file);
        registry += component.file + ";" + component.type + ";" + component.version + ";" + component.platform + "\n";
    }
    testenv::WriteFile(componentDir() / "components.reg", registry);
    componentEnv_ = std::make_unique<testenv::ScopedEnv>("KSTR_COMPONENT_DIR", componentDir().string());
    dataEnv_ = std::make_unique<testenv::ScopedEnv>("KSTR_DATA_DIR", dataDir().string());
}

// data_ must be declared before dataEnv_, which is initialised from it.
PrivateDataDir::PrivateDataDir()
    : data_(root_.path() / "data"),
      componentEnv_("KSTR_COMPONENT_DIR", testenv::BuildLibDir()),
      dataEnv_("KSTR_DATA_DIR", data_.string()) {}

}  // namespace enginetest
