// What every target shares: a failed check ends the run the way a sanitizer's finding does, so
// that libFuzzer keeps the input that caused it; byte readers for the fuzzer's input; pinning a
// shared library for the life of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzsupport {

// Prints "check failed: <what>" and aborts when `holds` is false.
void Check(bool holds, std::string_view what);

// Reads the fuzzer's bytes from the front; past the end every read gives zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte();
    std::uint16_t Word();    // little-endian
    std::uint32_t DWord();   // little-endian
    // The next `count` bytes (fewer at the end).
    std::string_view Take(std::size_t count);
    // Everything not read yet.
    std::string_view Rest() { return Take(size_ - offset_); }
    std::size_t Left() const { return size_ - offset_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// Loads a library of the build's lib folder and keeps it mapped until the process ends, so that
// no FreeLibrary of the code under test can unmap code whose coverage counters libFuzzer reads.
void PinLibrary(const std::string& fileName);

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// The input as C escapes, for messages about it.
std::string Escaped(std::string_view bytes, std::size_t limit = 200);

}  // namespace fuzzsupport
