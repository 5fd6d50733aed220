/*
 * Looks up three functions by name among the libraries already in the process, and uses them only
 * when all three are found. Otherwise count_ is null, Present is false, the queries return empty
 * results and Clear does nothing.
 */
#include "locking_installer_probe.h"

#include <dlfcn.h>

#include <filesystem>

namespace odbcenv {

LockingInstallerProbe::LockingInstallerProbe()
    : count_(reinterpret_cast<unsigned (*)()>(dlsym(RTLD_DEFAULT, "LockingInstallerViolationCount"))),
      violation_(reinterpret_cast<int (*)(unsigned, char*, int)>(dlsym(RTLD_DEFAULT, "LockingInstallerViolation"))),
      clear_(reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "LockingInstallerClearViolations"))) {
    if (violation_ == nullptr || clear_ == nullptr) count_ = nullptr;
}

std::string LockingInstallerProbe::Folder() const {
    Dl_info info{};
    // dladdr names the library that holds the function, whose folder is the answer.
    if (!Present() || dladdr(reinterpret_cast<const void*>(count_), &info) == 0 || info.dli_fname == nullptr) return {};
    return std::filesystem::path(info.dli_fname).parent_path().string();
}

std::vector<std::string> LockingInstallerProbe::Violations() const {
    std::vector<std::string> lines;
    if (!Present()) return lines;
    const unsigned count = count_();
    for (unsigned index = 0; index < count; ++index) {
        // The first call, without a buffer, gives the length; the second fills a line one byte
        // longer for the terminator, which resize then drops.
        const int length = violation_(index, nullptr, 0);
        if (length < 0) break;
        std::string line(static_cast<std::size_t>(length) + 1, '\0');
        violation_(index, line.data(), static_cast<int>(line.size()));
        line.resize(static_cast<std::size_t>(length));
        lines.push_back(std::move(line));
    }
    return lines;
}

void LockingInstallerProbe::Clear() const {
    if (Present()) clear_();
}

}  // namespace odbcenv
