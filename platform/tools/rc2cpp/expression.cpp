/*
 * Evaluates integer constant expressions straight from a token cursor by recursive descent: Level
 * climbs the operator table from the loosest level to the tightest, Unary reads the operands, and
 * Apply combines two values. No tree is built; values are computed as tokens are consumed, and the
 * cursor is left at the first token that does not continue the expression, for the caller to
 * check. What an identifier is worth comes from a callback, which lets preprocessor conditions and
 * script ids share one evaluator.
 */
#include "expression.h"

#include "builtin_names.h"

#include <array>
#include <limits>
#include <string_view>

namespace rc2cpp {
namespace {

// Binary operators from the loosest to the tightest.
constexpr std::array<std::array<std::string_view, 4>, 10> kLevels{{
    {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"},
}};

// Arithmetic wraps around, as the script's compiler does, instead of overflowing.
unsigned long long Unsigned(long long value) { return static_cast<unsigned long long>(value); }
long long Wrap(unsigned long long value) { return static_cast<long long>(value); }

class Evaluator {
public:
    Evaluator(TokenCursor& cursor, const IdentifierValue& identifierValue)
        : cursor_(cursor), identifierValue_(identifierValue) {}

    // Index of "|" in kLevels. It must follow changes to that table, since
    // EvaluateBitwiseOrOperand starts one level above it.
    static constexpr size_t kBitwiseOrLevel = 2;

    long long Level(size_t level) {
        if (level == kLevels.size()) return Unary();
        long long left = Level(level + 1);
        // The loop makes operators of one level group to the left: 10 - 4 - 3 gives 6, then 3.
        for (auto op = MatchOperator(kLevels[level]); !op.empty(); op = MatchOperator(kLevels[level]))
            left = Apply(op, left, Level(level + 1));
        return left;
    }

private:
    std::string_view MatchOperator(const std::array<std::string_view, 4>& candidates) {
        const Token& token = cursor_.Peek();
        if (token.kind != Token::Kind::Punctuator) return {};
        for (auto op : candidates) {
            if (!op.empty() && op == token.text) {
                cursor_.Next();
                return op;
            }
        }
        return {};
    }

    long long Apply(std::string_view op, long long a, long long b) {
        if (op == "||") return a || b;
        if (op == "&&") return a && b;
        if (op == "|") return a | b;
        if (op == "^") return a ^ b;
        if (op == "&") return a & b;
        if (op == "==") return a == b;
        if (op == "!=") return a != b;
        if (op == "<") return a < b;
        if (op == ">") return a > b;
        if (op == "<=") return a <= b;
        if (op == ">=") return a >= b;
        if (op == "<<") return b >= 0 && b < 63 ? a << b : 0;
        if (op == ">>") return b >= 0 && b < 63 ? a >> b : 0;
        if (op == "+") return Wrap(Unsigned(a) + Unsigned(b));
        if (op == "-") return Wrap(Unsigned(a) - Unsigned(b));
        if (op == "*") return Wrap(Unsigned(a) * Unsigned(b));
        // Only / and % get this far. The smallest value divided by -1 is refused like a zero
        // divisor, because the result, 2^63, does not fit.
        if (b == 0 || (b == -1 && a == std::numeric_limits<long long>::min()))
            throw CompileError(cursor_.Peek().where, "division by zero or overflow");
        return op == "/" ? a / b : a % b;
    }

    long long Unary() {
        const Token& token = cursor_.Next();
        if (token.kind == Token::Kind::Number) return token.value;
        if (token.kind == Token::Kind::Identifier) return identifierValue_(token);
        // The operand is another Unary, not a Level, so a sign binds tighter than a binary
        // operator: -2 + 3 is 1, not -5.
        if (token.IsPunctuator('-')) return Wrap(0 - Unsigned(Unary()));
        if (token.IsPunctuator('+')) return Unary();
        if (token.IsPunctuator('~')) return ~Unary();
        if (token.IsPunctuator('!')) return !Unary();
        if (token.IsPunctuator('(')) {
            // Parentheses restart at the loosest level, so a '|' inside them is accepted even
            // within a single '|' operand.
            long long value = Level(0);
            if (!cursor_.Next().IsPunctuator(')')) throw CompileError(token.where, "missing ')'");
            return value;
        }
        throw CompileError(token.where, token.kind == Token::Kind::End ? "expression expected"
                                                                       : "unexpected '" + token.text + "' in an expression");
    }

    TokenCursor& cursor_;
    const IdentifierValue& identifierValue_;
};

}  // namespace

long long EvaluateExpression(TokenCursor& cursor, const IdentifierValue& identifierValue) {
    return Evaluator(cursor, identifierValue).Level(0);
}

long long EvaluateBitwiseOrOperand(TokenCursor& cursor, const IdentifierValue& identifierValue) {
    // For 1 ^ 3 | 8 this returns 2 and leaves the cursor at the '|'.
    return Evaluator(cursor, identifierValue).Level(Evaluator::kBitwiseOrLevel + 1);
}

long long ScriptIdentifierValue(const Token& name) {
    if (auto value = BuiltinValue(name.text)) return *value;
    throw CompileError(name.where, "undefined identifier " + name.text);
}

}  // namespace rc2cpp
