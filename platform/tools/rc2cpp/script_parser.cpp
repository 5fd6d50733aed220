/*
 * Turns the tokens of a preprocessed script into its strings and dialogs in one pass. The first
 * token of each statement decides whether it is read as a string table, a language setting or a
 * named resource, and dialog bodies are handed to ParseDialogBody on the same cursor. Ids pass a
 * range check, and duplicates are refused before an entry joins the result. An error is thrown as
 * a CompileError and ends the run, so no partial result is returned.
 */
#include "script_parser.h"

#include "builtin_names.h"
#include "dialog_parser.h"
#include "expression.h"

#include <array>
#include <cctype>
#include <map>
#include <string_view>

namespace rc2cpp {
namespace {

// The limit is inclusive: 65535 is accepted and 65536 is refused.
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

// Serves a single run: Run moves the result out of the object, and the duplicate maps are filled
// over the whole script, not per table.
class ScriptParser {
public:
    explicit ScriptParser(std::span<const Token> tokens) : cursor_(tokens) {}

    // Each statement has to consume a token or throw, or this loop would not end.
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
            NamedResource();
        }
    }

    // "<id or name> <type> ...": the dialogs; other types are refused.
    void NamedResource() {
        DialogTemplate dialog;
        // Taken before any token is consumed, so that later errors still point at the start of the
        // statement.
        dialog.where = cursor_.Peek().where;
        const Token& first = cursor_.Peek();
        if (first.kind == Token::Kind::Identifier && !IsNumericStart(first)) {
            // Names are kept in upper case, so about and "About" both become ABOUT and count as
            // the same dialog.
            dialog.name = Upper(cursor_.Next().text);
        } else if (first.kind == Token::Kind::String) {
            dialog.name = Upper(cursor_.Next().text);
        } else {
            dialog.id = ResourceId(Expression(), dialog.where);
            // DialogTemplate uses id 0 to mark a named dialog, so a numeric one cannot have it.
            // String ids have no such rule.
            if (dialog.id == 0) throw CompileError(dialog.where, "resource id 0 is reserved");
        }
        const Token& type = cursor_.Next();
        if (type.Is(Token::Kind::Identifier, "DIALOG") || type.Is(Token::Kind::Identifier, "DIALOGEX")) {
            dialog.extended = type.text == "DIALOGEX";
            ParseDialogBody(cursor_, dialog);
            AddDialog(std::move(dialog));
            return;
        }
        std::string what = type.kind == Token::Kind::Identifier ? "resource type " + type.text
                                                                : "statement starting with '" + first.text + "'";
        throw CompileError(dialog.where, "unsupported " + what);
    }

    // Macros are replaced already: an identifier left is the resource's name, unless it is one
    // of the Windows headers' names.
    static bool IsNumericStart(const Token& token) { return BuiltinValue(token.text).has_value(); }

    static std::string Upper(std::string text) {
        // The cast matters for bytes above 127: toupper is undefined for the negative values a
        // signed char would give.
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    void AddDialog(DialogTemplate dialog) {
        // The '#' keeps numbers and names apart: the dialog with id 100 has the key "#100", one
        // named "100" has the key "100".
        std::string key = dialog.name.empty() ? "#" + std::to_string(dialog.id) : dialog.name;
        auto [previous, added] = dialogKeys_.emplace(key, dialog.where);
        if (!added)
            throw CompileError(dialog.where, "dialog " + (dialog.name.empty() ? std::to_string(dialog.id) : dialog.name) +
                                                 " already defined at line " + std::to_string(previous->second.line));
        script_.dialogs.push_back(std::move(dialog));
    }

    // The caller has consumed LANGUAGE already. Both values are evaluated only to move the cursor
    // past them.
    void SkipLanguage() {
        Expression();
        Expect(',');
        Expression();
    }

    // Memory options have to come first. BEGIN is an identifier like the options after them, so
    // the second loop must test for it; an opening brace ends that loop by its kind.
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
            // Tested before an entry is read, so a missing END is reported at the BEGIN it belongs
            // to.
            if (cursor_.AtEnd()) throw CompileError(begin.where, "STRINGTABLE without END");
            StringEntry entry;
            entry.where = cursor_.Peek().where;
            entry.id = ResourceId(Expression(), entry.where);
            // The comma is optional: 101, "Open" and 101 "Open" give the same entry.
            if (cursor_.Peek().IsPunctuator(',')) cursor_.Next();
            const Token& text = cursor_.Next();
            if (text.kind != Token::Kind::String) throw CompileError(text.where, "string expected after the id");
            entry.text = text.text;
            AddString(std::move(entry));
        }
        cursor_.Next();
    }

    // An id may occur once in the whole script, even across tables. emplace leaves an existing
    // entry alone, so the message can name the first line.
    void AddString(StringEntry entry) {
        auto [previous, added] = stringIds_.emplace(entry.id, entry.where);
        if (!added)
            throw CompileError(entry.where, "string id " + std::to_string(entry.id) + " already defined at line " +
                                                std::to_string(previous->second.line));
        script_.strings.push_back(std::move(entry));
    }

    long long Expression() {
        return EvaluateExpression(cursor_, ScriptIdentifierValue);
    }

    static std::uint32_t ResourceId(long long value, const SourceLocation& where) {
        // Checked while still signed and wide: after the cast, -1 would be 4294967295.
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
    std::map<std::string, SourceLocation> dialogKeys_;
};

}  // namespace

ResourceScript ParseScript(std::span<const Token> tokens) { return ScriptParser(tokens).Run(); }

}  // namespace rc2cpp
