// A shared library loaded for as long as the object lives.
#pragma once

#include <string>
#include <utility>

namespace kstr::clidr {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the file with every symbol bound at once; on failure `error` says why.
    static SharedLibrary Load(const std::string& path, std::string& error);

    bool Loaded() const { return handle_ != nullptr; }
    // The address of an exported symbol, or null.
    void* Symbol(const char* name) const;

    // The handle of the library that holds the driver's own code, as the system's loader knows
    // it (SQL_DRIVER_HLIB); no reference to it is kept.
    static void* OwnHandle();

    template <typename Function>
    Function* Entry(const char* name) const {
        return reinterpret_cast<Function*>(Symbol(name));
    }

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

}  // namespace kstr::clidr
