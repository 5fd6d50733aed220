#pragma once

#include "diagnostics.h"

#include <string>
#include <string_view>

namespace rc2cpp {

struct Token {
    enum class Kind {
        Identifier,
        Number,
        String,      // `text` holds the decoded bytes
        Punctuator,  // one character, or an operator of two ("||", "<="…)
        Directive,   // a preprocessor line: `text` is what follows the '#'
        End,
    };
    Kind kind = Kind::End;
    std::string text;
    long long value = 0;  // of a Number
    SourceLocation where;

    bool Is(Kind k, std::string_view t) const { return kind == k && text == t; }
    bool IsPunctuator(char c) const { return kind == Kind::Punctuator && text.size() == 1 && text[0] == c; }
};

}  // namespace rc2cpp
