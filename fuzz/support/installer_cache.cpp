/*
 * Uses installer writes for their side effects on unixODBC's cache and on the layout of odbc.ini.
 */
#include "installer_cache.h"

#include <odbcinst.h>

namespace fuzzsupport {

void ForgetInstallerCache(const std::filesystem::path& scratchFile) {
    SQLWritePrivateProfileString("Forget", "Cache", "1", scratchFile.c_str());
}

void NormaliseThroughInstaller() {
    SQLWritePrivateProfileString("Fuzz Normal Form", "Key", "1", "odbc.ini");
    // A null key deletes the whole section just added.
    SQLWritePrivateProfileString("Fuzz Normal Form", nullptr, nullptr, "odbc.ini");
}

}  // namespace fuzzsupport
