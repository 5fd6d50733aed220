// Errors of the resource compiler carry the place in the script where they were found.
#pragma once

#include <stdexcept>
#include <string>

namespace rc2cpp {

struct SourceLocation {
    std::string file;
    int line = 0;
};

class CompileError : public std::runtime_error {
public:
    CompileError(const SourceLocation& where, const std::string& what)
        : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": error: " + what) {}
};

}  // namespace rc2cpp
