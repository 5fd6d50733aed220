/*
 * Reads odbc.ini back through the installer into nested lists. List fetches the section names,
 * then the key names of each section, and ReadInstallerView asks for every value by section and
 * key. The remaining writes serve only to refresh the installer's cache or settle the file's form.
 */
#include "installer_view.h"

#include <odbcinst.h>

#include <strings.h>

namespace fuzzsupport {
namespace {

constexpr int kListSize = 1 << 16;

std::vector<std::string> List(const char* section) {
    std::string buffer(kListSize, '\0');
    // A null section asks for section names, a null key for key names. The buffer's last byte is
    // not offered, so it stays a terminating zero.
    int length = SQLGetPrivateProfileString(section, nullptr, "", buffer.data(), kListSize - 1, "odbc.ini");
    std::vector<std::string> names;
    // Walked by the length answered: a section may have an empty name ("[]"), which would look
    // like the end of the list.
    for (std::size_t at = 0; length > 0 && at < static_cast<std::size_t>(length);) {
        std::string name(buffer.c_str() + at);
        // Steps over the name and its NUL: after "Kept" at 0 the next name starts at 5.
        at += name.size() + 1;
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

InstallerView ReadInstallerView() {
    InstallerView view;
    for (const auto& section : List(nullptr)) {
        InstallerSection keys;
        for (const auto& key : List(section.c_str())) {
            std::string value(kListSize, '\0');
            SQLGetPrivateProfileString(section.c_str(), key.c_str(), "", value.data(), kListSize - 1, "odbc.ini");
            // Going through c_str() ends the value at its first NUL; the string itself is always
            // 65536 bytes long.
            keys.emplace_back(key, value.c_str());
        }
        view.emplace_back(section, std::move(keys));
    }
    return view;
}

// The first match wins, and the pointer is good only as long as the view.
const InstallerSection* FindSection(const InstallerView& view, const std::string& name) {
    for (const auto& [section, keys] : view)
        if (strcasecmp(section.c_str(), name.c_str()) == 0) return &keys;
    return nullptr;
}

void ForgetInstallerCache(const std::filesystem::path& scratchFile) {
    SQLWritePrivateProfileString("Forget", "Cache", "1", scratchFile.c_str());
}

void NormaliseThroughInstaller() {
    SQLWritePrivateProfileString("Fuzz Normal Form", "Key", "1", "odbc.ini");
    SQLWritePrivateProfileString("Fuzz Normal Form", nullptr, nullptr, "odbc.ini");
}

}  // namespace fuzzsupport
