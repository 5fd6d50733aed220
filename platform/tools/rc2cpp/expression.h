// Integer constant expressions, as the script and its headers write them (ids such as
// IDS_BASE + 3, conditions of #if). C's operators and precedence, on 64-bit values.
#pragma once

#include "token.h"

#include <functional>
#include <span>

namespace rc2cpp {

class TokenCursor {
public:
    explicit TokenCursor(std::span<const Token> tokens) : tokens_(tokens) {}
    const Token& Peek() const { return pos_ < tokens_.size() ? tokens_[pos_] : end_; }
    const Token& Next() { return pos_ < tokens_.size() ? tokens_[pos_++] : end_; }
    bool AtEnd() const { return Peek().kind == Token::Kind::End; }

private:
    std::span<const Token> tokens_;
    size_t pos_ = 0;
    Token end_;
};

// What an identifier that is left in the expression is worth (an error for the script's ids,
// 0 in a preprocessor condition).
using IdentifierValue = std::function<long long(const Token&)>;

long long EvaluateExpression(TokenCursor& cursor, const IdentifierValue& identifierValue);

// One operand of a '|': an expression of the operators that bind tighter than '|'. Style
// expressions of dialogs are such operands joined by '|', each of them possibly after NOT.
long long EvaluateBitwiseOrOperand(TokenCursor& cursor, const IdentifierValue& identifierValue);

// What an identifier of the script itself is worth: the value of a Windows header's name that
// the script uses, else an error.
long long ScriptIdentifierValue(const Token& name);

}  // namespace rc2cpp
