// The preprocessor of resource scripts: #include of headers (which mostly #define ids),
// object-like #define and #undef, and the conditionals #if/#ifdef/#ifndef/#elif/#else/#endif.
// It hands the parser the script's tokens with every macro replaced by its value.
#pragma once

#include "token.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rc2cpp {

class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::filesystem::path> includeDirs) : includeDirs_(std::move(includeDirs)) {}

    std::vector<Token> Run(const std::filesystem::path& script);

    // Every file read, the script first.
    const std::vector<std::filesystem::path>& FilesRead() const { return filesRead_; }

private:
    struct Condition {
        bool enclosingActive;
        bool taken;  // a branch of this conditional was active already
        bool active;
        bool seenElse;
        SourceLocation where;
    };

    void ProcessFile(const std::filesystem::path& file, std::vector<Token>& out);
    void ProcessDirective(const Token& directive, const std::filesystem::path& file, std::vector<Token>& out);
    void Include(const Token& directive, std::string_view argument, const std::filesystem::path& file,
                 std::vector<Token>& out);
    void Define(const Token& directive, std::string_view argument);
    bool EvaluateCondition(const Token& directive, std::string_view expression);
    void Expand(const Token& token, std::vector<Token>& out, std::set<std::string>& expanding) const;
    bool Active() const { return conditions_.empty() || conditions_.back().active; }

    std::vector<std::filesystem::path> includeDirs_;
    std::vector<std::filesystem::path> filesRead_;
    std::vector<std::filesystem::path> includeStack_;
    std::map<std::string, std::vector<Token>> macros_;
    std::vector<Condition> conditions_;
};

}  // namespace rc2cpp
