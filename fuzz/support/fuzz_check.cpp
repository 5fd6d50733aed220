/*
 * Failed checks abort the process, input is consumed front to back, and bytes are turned into
 * printable text for messages. The wider reads are built on Byte, so they share its one offset and
 * its zeros past the end. That offset never exceeds the size, which keeps the subtractions in Take
 * and Left from wrapping.
 */
#include "fuzz_check.h"

#include "test_env.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fuzzsupport {

void Check(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

std::uint8_t Input::Byte() { return offset_ < size_ ? data_[offset_++] : 0; }

std::uint16_t Input::Word() {
    // Read in its own statement because the operands of | have no fixed order; bytes 34 12 give
    // 0x1234.
    std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
}

std::uint32_t Input::DWord() {
    std::uint32_t low = Word();
    return low | (static_cast<std::uint32_t>(Word()) << 16);
}

std::string_view Input::Take(std::size_t count) {
    // Comparing with what is left, instead of adding count to the offset, cannot overflow for a
    // huge count.
    if (count > size_ - offset_) count = size_ - offset_;
    std::string_view bytes(reinterpret_cast<const char*>(data_) + offset_, count);
    offset_ += count;
    return bytes;
}

void PinLibrary(const std::string& fileName) {
    const std::string path = testenv::BuildLibDir() + "/" + fileName;
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE) == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        std::exit(2);
    }
}

std::string ReadBytes(const std::filesystem::path& path) { return testenv::ReadFile(path); }

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Escaped(std::string_view bytes, std::size_t limit) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\') text += "\\\\";
        else if (c >= 0x20 && c < 0x7F) text += static_cast<char>(c);
        else {
            // Backslash, x, two hex digits and the closing NUL fill these five bytes exactly.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            text += escape;
        }
    }
    if (bytes.size() > limit) text += "...";
    return text;
}

}  // namespace fuzzsupport
