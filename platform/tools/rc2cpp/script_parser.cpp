#include "script_parser.h"

#include "expression.h"

#include <array>
#include <map>
#include <string_view>

namespace rc2cpp {
namespace {

constexpr std::uint32_t kMaxResourceId = 0xFFFF;

// Load and memory options that old scripts put after a resource's type; they mean nothing here.
constexpr std::array<std::string_view, 7> kMemoryOptions{"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE",
                                                         "FIXED", "PURE", "IMPURE"};

bool IsMemoryOption(const Token& token) {
    if (token.kind != Token::Kind::Identifier) return false;
    for (auto option : kMemoryOptions)
        if (token.text == option) return true;
    return false;
}

class ScriptParser {
public:
    explicit ScriptParser(std::span<const Token> tokens) : cursor_(tokens) {}

    ResourceScript Run() {
        while (!cursor_.AtEnd()) Statement();
        return std::move(script_);
    }

private:
    void Statement() {
        const Token& token = cursor_.Peek();
        if (token.Is(Token::Kind::Identifier, "STRINGTABLE")) {
            cursor_.Next();
            StringTable();
        } else if (token.Is(Token::Kind::Identifier, "LANGUAGE")) {
            cursor_.Next();
            SkipLanguage();
        } else {
            // "<name or id> <type> ..." statements (DIALOG and others) are not compiled yet.
            cursor_.Next();
            const Token& type = cursor_.Peek();
            std::string what = type.kind == Token::Kind::Identifier ? "resource type " + type.text
                                                                    : "statement starting with '" + token.text + "'";
            throw CompileError(token.where, "unsupported " + what);
        }
    }

    void SkipLanguage() {
        Expression();
        Expect(',');
        Expression();
    }

    void StringTable() {
        while (IsMemoryOption(cursor_.Peek())) cursor_.Next();
        // Optional statements of the table, before its body.
        while (cursor_.Peek().kind == Token::Kind::Identifier && !IsBegin(cursor_.Peek())) {
            const Token& option = cursor_.Next();
            if (option.text == "LANGUAGE") SkipLanguage();
            else if (option.text == "CHARACTERISTICS" || option.text == "VERSION") Expression();
            else throw CompileError(option.where, "unexpected '" + option.text + "' before BEGIN");
        }
        const Token& begin = cursor_.Next();
        if (!IsBegin(begin)) throw CompileError(begin.where, "STRINGTABLE expects BEGIN");
        while (!IsEnd(cursor_.Peek())) {
            if (cursor_.AtEnd()) throw CompileError(begin.where, "STRINGTABLE without END");
            StringEntry entry;
            entry.where = cursor_.Peek().where;
            entry.id = ResourceId(Expression(), entry.where);
            if (cursor_.Peek().IsPunctuator(',')) cursor_.Next();
            const Token& text = cursor_.Next();
            if (text.kind != Token::Kind::String) throw CompileError(text.where, "string expected after the id");
            entry.text = text.text;
            AddString(std::move(entry));
        }
        cursor_.Next();
    }

    void AddString(StringEntry entry) {
        auto [previous, added] = stringIds_.emplace(entry.id, entry.where);
        if (!added)
            throw CompileError(entry.where, "string id " + std::to_string(entry.id) + " already defined at line " +
                                                std::to_string(previous->second.line));
        script_.strings.push_back(std::move(entry));
    }

    long long Expression() {
        return EvaluateExpression(cursor_, [](const Token& name) -> long long {
            throw CompileError(name.where, "undefined identifier " + name.text);
        });
    }

    static std::uint32_t ResourceId(long long value, const SourceLocation& where) {
        if (value < 0 || value > kMaxResourceId) throw CompileError(where, "id out of range: " + std::to_string(value));
        return static_cast<std::uint32_t>(value);
    }

    static bool IsBegin(const Token& t) { return t.Is(Token::Kind::Identifier, "BEGIN") || t.IsPunctuator('{'); }
    static bool IsEnd(const Token& t) { return t.Is(Token::Kind::Identifier, "END") || t.IsPunctuator('}'); }

    void Expect(char c) {
        const Token& token = cursor_.Next();
        if (!token.IsPunctuator(c)) throw CompileError(token.where, std::string("expected '") + c + "'");
    }

    TokenCursor cursor_;
    ResourceScript script_;
    std::map<std::uint32_t, SourceLocation> stringIds_;
};

}  // namespace

ResourceScript ParseScript(std::span<const Token> tokens) { return ScriptParser(tokens).Run(); }

}  // namespace rc2cpp
