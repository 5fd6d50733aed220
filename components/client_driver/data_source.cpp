#include "data_source.h"

#include <odbcinst.h>

#include <vector>

namespace kstr::clidr {
namespace {

// A default that no stored value equals, to tell a missing key from an empty one.
constexpr const char* kMissing = "\x01missing\x01";
constexpr int kLargestValue = 1 << 16;

}  // namespace

std::optional<std::string> ReadDataSourceKey(const std::string& dataSource, const char* key) {
    // A value that fills the buffer may have been cut: read it again with more room.
    for (int size = 1024; size <= kLargestValue; size *= 2) {
        std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
        const int length = SQLGetPrivateProfileString(dataSource.c_str(), key, kMissing, buffer.data(), size,
                                                      "odbc.ini");
        if (length < 0) return std::nullopt;
        if (length < size - 1 || size == kLargestValue) {
            std::string value(buffer.data());
            if (value == kMissing) return std::nullopt;
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace kstr::clidr
