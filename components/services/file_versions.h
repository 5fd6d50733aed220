// The version of a registered component, found by its binding rule, its file name or its
// loaded module; the text is that of its registry line ("1.10").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kstr::services {

struct VersionAnswer {
    uint32_t status = 0;
    std::string text;
};

VersionAnswer VersionByRule(std::string_view rule);
// By the file name (its last part, "\\" or "/" separated) of a registry line.
VersionAnswer VersionByFileName(std::string_view file);
// By a module handle as the system's loader gave it out; only modules loaded from a registered
// file are known.
VersionAnswer VersionByModule(void* module);

// Copies an answer into the caller's buffer of `size` bytes, NUL included.
uint32_t CopyVersion(const VersionAnswer& answer, uint32_t size, char* buffer);
uint32_t VersionSize(const VersionAnswer& answer, uint32_t* size);

}  // namespace kstr::services
