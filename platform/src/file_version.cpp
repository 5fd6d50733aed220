// Version information of a file. A Linux shared library carries its version in the numeric
// suffix of its real file name (libodbcinst.so.2 -> libodbcinst.so.2.0.0 is 2.0.0.0); only an
// ELF file with such a suffix has version information.
#include <windows.h>

#include "errno_status.h"
#include "module_names.h"

#include <array>
#include <cstddef>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr DWORD kVersionBlockMagic = 0x52455654;  // "TVER"
constexpr DWORD kFileTypeDll = 2;

// Our layout of the block that GetFileVersionInfoA fills.
struct VersionBlock {
    DWORD magic;
    DWORD size;
    VS_FIXEDFILEINFO fixed;
};

using VersionParts = std::array<WORD, 4>;

std::optional<WORD> ParseVersionPart(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFF) return std::nullopt;
    return static_cast<WORD>(value);
}

// "libx.so.2.3.11" gives 2.3.11.0. The numeric parts are those after the last part that is not
// a number; at least one, and a stem must stand before them. Beyond four parts, only the first
// four count; a part too big for 16 bits means the name holds no version.
std::optional<VersionParts> VersionFromFileName(std::string_view name) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t dot = name.find('.', start);
        parts.push_back(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    size_t first = parts.size();
    while (first > 0 && !parts[first - 1].empty() &&
           parts[first - 1].find_first_not_of("0123456789") == std::string_view::npos)
        --first;
    if (first == parts.size() || first == 0) return std::nullopt;
    VersionParts version{};
    for (size_t i = 0; i < version.size() && first + i < parts.size(); ++i) {
        auto value = ParseVersionPart(parts[first + i]);
        if (!value) return std::nullopt;
        version[i] = *value;
    }
    return version;
}

// Read with the C library: a C++ stream would set up the C++ run-time's locale for four bytes.
bool IsElfFile(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::array<char, 4> magic{};
    const bool read = std::fread(magic.data(), 1, magic.size(), file) == magic.size();
    std::fclose(file);
    return read && std::memcmp(magic.data(), "\x7f" "ELF", 4) == 0;
}

// The version of the named file, or nothing with the thread's last error set.
std::optional<VersionParts> FileVersion(LPCSTR win32Name) {
    if (win32Name == nullptr || *win32Name == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    std::string path = talwin::LinuxFilePath(win32Name);
    std::error_code error;
    auto real = std::filesystem::canonical(path, error);
    if (error) {
        talwin::SetLastErrorFromErrno(error.value(), path);
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(real, error) || !IsElfFile(real)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return std::nullopt;
    }
    auto version = VersionFromFileName(real.filename().string());
    if (!version) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return version;
}

VS_FIXEDFILEINFO FixedInfoOf(const VersionParts& version) {
    VS_FIXEDFILEINFO info{};
    info.dwSignature = VS_FFI_SIGNATURE;
    info.dwStrucVersion = VS_FFI_STRUCVERSION;
    info.dwFileVersionMS = DWORD(version[0]) << 16 | version[1];
    info.dwFileVersionLS = DWORD(version[2]) << 16 | version[3];
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = info.dwFileVersionLS;
    info.dwFileType = kFileTypeDll;
    return info;
}

}  // namespace

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
    if (lpdwHandle != nullptr) *lpdwHandle = 0;
    return FileVersion(lptstrFilename) ? sizeof(VersionBlock) : 0;
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData) {
    (void)dwHandle;
    if (lpData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (dwLen < sizeof(VersionBlock)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto version = FileVersion(lptstrFilename);
    if (!version) return FALSE;
    VersionBlock block{kVersionBlockMagic, sizeof(VersionBlock), FixedInfoOf(*version)};
    std::memcpy(lpData, &block, sizeof block);
    return TRUE;
}

BOOL WINAPI VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
    if (pBlock == nullptr || lpSubBlock == nullptr || lplpBuffer == nullptr) return FALSE;
    DWORD magic = 0;
    DWORD size = 0;
    std::memcpy(&magic, static_cast<const char*>(pBlock) + offsetof(VersionBlock, magic), sizeof magic);
    std::memcpy(&size, static_cast<const char*>(pBlock) + offsetof(VersionBlock, size), sizeof size);
    if (magic != kVersionBlockMagic || size != sizeof(VersionBlock)) return FALSE;
    // Only the root block, the fixed file information, is kept.
    if (std::string_view(lpSubBlock) != "\\") return FALSE;
    auto* bytes = static_cast<const unsigned char*>(pBlock);
    *lplpBuffer = const_cast<unsigned char*>(bytes + offsetof(VersionBlock, fixed));
    if (puLen != nullptr) *puLen = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}
