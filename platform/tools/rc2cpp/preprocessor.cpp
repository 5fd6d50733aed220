/*
 * Runs the directives of a script and its headers and yields one flat token list with the macros
 * replaced. ProcessFile walks a file's tokens in order, sending directives to ProcessDirective and
 * expanding the rest while the current conditional branch is active; Include calls back into
 * ProcessFile, appending to the same list. Macros and the stack of open conditions are shared
 * across files, so a definition affects just the tokens that come after it, including those of
 * later files.
 */
#include "preprocessor.h"

#include "expression.h"
#include "lexer.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace rc2cpp {
namespace {

namespace fs = std::filesystem;

// The script itself counts, so the 33rd nested file is refused. This is what stops a header that
// includes itself without a guard.
constexpr size_t kMaxIncludeDepth = 32;

// Also removes the '\r' that a CRLF line leaves at the end of a directive; without that, Include
// would not find the closing quote.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Splits "name rest" into its first word and what follows it.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
    text = Trim(text);
    size_t end = 0;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
    // The rest keeps its leading blank, on which Define depends.
    return {text.substr(0, end), text.substr(end)};
}

std::string ReadWholeFile(const fs::path& file, const SourceLocation& from) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CompileError(from, "cannot open " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<Token> Preprocessor::Run(const fs::path& script) {
    std::vector<Token> out;
    ProcessFile(script, out);
    // ProcessFile drops the End token of the files it reads, so this is the one that closes the
    // joined list.
    out.push_back(Token{Token::Kind::End, "", 0, SourceLocation{script.string(), 0}});
    return out;
}

void Preprocessor::ProcessFile(const fs::path& file, std::vector<Token>& out) {
    SourceLocation from{includeStack_.empty() ? file.string() : includeStack_.back().string(), 0};
    if (includeStack_.size() >= kMaxIncludeDepth) throw CompileError(from, "#include nested too deeply");
    std::string text = ReadWholeFile(file, from);
    // Recorded on entry, with the script first; main turns the list into the depfile's
    // prerequisites.
    filesRead_.push_back(file);
    includeStack_.push_back(file);
    // Other conditions may be open already when this file is included inside an #if, so the check
    // at the end compares with this depth and not with zero.
    size_t conditionDepth = conditions_.size();
    for (const Token& token : Tokenize(text, file.string())) {
        if (token.kind == Token::Kind::End) break;
        if (token.kind == Token::Kind::Directive) {
            ProcessDirective(token, file, out);
        } else if (Active()) {
            std::set<std::string> expanding;
            Expand(token, out, expanding);
        }
    }
    if (conditions_.size() != conditionDepth)
        throw CompileError(conditions_.back().where, "#if without #endif");
    includeStack_.pop_back();
}

void Preprocessor::ProcessDirective(const Token& directive, const fs::path& file, std::vector<Token>& out) {
    auto [name, argument] = SplitWord(directive.text);
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        // Conditionals are tracked in skipped text too, or the #endif of a nested #if would close
        // the outer one. There the expression is not evaluated and the value stays false.
        bool enclosing = Active();
        bool value = false;
        if (enclosing) {
            if (name == "if") value = EvaluateCondition(directive, argument);
            else value = macros_.count(std::string(SplitWord(argument).first)) == (name == "ifdef" ? 1u : 0u);
        }
        conditions_.push_back(Condition{enclosing, value, enclosing && value, false, directive.where});
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (conditions_.empty()) throw CompileError(directive.where, "#" + std::string(name) + " without #if");
        Condition& condition = conditions_.back();
        if (name == "endif") {
            conditions_.pop_back();
            return;
        }
        if (condition.seenElse) throw CompileError(directive.where, "#" + std::string(name) + " after #else");
        // An #elif is evaluated only if no earlier branch was taken. For #if 0, #elif 1, #else:
        // the #elif becomes active and sets taken, so the #else stays inactive although its own
        // value is true.
        bool value = name == "else" || (condition.enclosingActive && !condition.taken && EvaluateCondition(directive, argument));
        condition.seenElse = name == "else";
        condition.active = condition.enclosingActive && !condition.taken && value;
        condition.taken = condition.taken || condition.active;
        return;
    }
    // From here on skipped text is ignored, so an #error or an unsupported directive in it does no
    // harm.
    if (!Active()) return;
    if (name == "include") Include(directive, argument, file, out);
    else if (name == "define") Define(directive, argument);
    else if (name == "undef") macros_.erase(std::string(SplitWord(argument).first));
    else if (name == "pragma" || name.empty()) return;
    else if (name == "error") throw CompileError(directive.where, "#error" + std::string(argument));
    else throw CompileError(directive.where, "unsupported directive #" + std::string(name));
}

void Preprocessor::Include(const Token& directive, std::string_view argument, const fs::path& file,
                           std::vector<Token>& out) {
    argument = Trim(argument);
    bool quoted = argument.size() >= 2 && argument.front() == '"' && argument.back() == '"';
    bool angled = argument.size() >= 2 && argument.front() == '<' && argument.back() == '>';
    if (!quoted && !angled) throw CompileError(directive.where, "#include expects \"file\" or <file>");
    fs::path name(std::string(argument.substr(1, argument.size() - 2)));
    std::vector<fs::path> candidates;
    // The quoted form looks beside the including file first, then in the include directories in
    // their given order; the angled form uses just the directories. The first regular file found
    // wins.
    if (quoted) candidates.push_back(file.parent_path() / name);
    for (const auto& dir : includeDirs_) candidates.push_back(dir / name);
    for (const auto& candidate : candidates) {
        std::error_code ignored;
        if (fs::is_regular_file(candidate, ignored)) {
            ProcessFile(candidate, out);
            return;
        }
    }
    // <winres.h> and the like belong to the Windows tool chain; nothing of theirs is used here.
    if (angled) return;
    throw CompileError(directive.where, "cannot find include file " + name.string());
}

void Preprocessor::Define(const Token& directive, std::string_view argument) {
    auto [name, value] = SplitWord(argument);
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())))
        throw CompileError(directive.where, "#define expects a name");
    // The parenthesis has to touch the name to mean parameters: "A(x)" is refused, while in "A
    // (1)" the value starts with a blank and is an ordinary body.
    if (!value.empty() && value.front() == '(')
        throw CompileError(directive.where, "macros with parameters are not supported: " + std::string(name));
    std::vector<Token> tokens = Tokenize(value, directive.where.file);
    tokens.pop_back();  // its End
    for (auto& token : tokens) token.where = directive.where;
    // The body is stored unexpanded, so macros in it are looked up at the point of use. It may be
    // empty: the name then counts as defined and expands to nothing. A second #define replaces the
    // first.
    macros_[std::string(name)] = std::move(tokens);
}

bool Preprocessor::EvaluateCondition(const Token& directive, std::string_view expression) {
    std::vector<Token> raw = Tokenize(expression, directive.where.file);
    raw.pop_back();
    // "defined NAME" and "defined(NAME)" are decided before any macro is replaced.
    std::vector<Token> tokens;
    for (size_t i = 0; i < raw.size(); ++i) {
        Token token = raw[i];
        token.where = directive.where;
        if (token.Is(Token::Kind::Identifier, "defined")) {
            bool parenthesised = i + 1 < raw.size() && raw[i + 1].IsPunctuator('(');
            size_t nameAt = i + (parenthesised ? 2 : 1);
            if (nameAt >= raw.size() || raw[nameAt].kind != Token::Kind::Identifier ||
                (parenthesised && (nameAt + 1 >= raw.size() || !raw[nameAt + 1].IsPunctuator(')'))))
                throw CompileError(directive.where, "malformed defined()");
            // With "#define A 1", replacing macros first would turn defined(A) into defined(1),
            // which has no name to look up.
            token = Token{Token::Kind::Number, "", static_cast<long long>(macros_.count(raw[nameAt].text)), directive.where};
            i = nameAt + (parenthesised ? 1 : 0);
            tokens.push_back(token);
            continue;
        }
        std::set<std::string> expanding;
        Expand(token, tokens, expanding);
    }
    // Gives the end of the condition a location, so that an empty or cut-off expression is
    // reported at the directive.
    tokens.push_back(Token{Token::Kind::End, "", 0, directive.where});
    TokenCursor cursor(tokens);
    long long value = EvaluateExpression(cursor, [](const Token&) { return 0LL; });
    if (!cursor.AtEnd()) throw CompileError(directive.where, "junk after the condition");
    return value != 0;
}

void Preprocessor::Expand(const Token& token, std::vector<Token>& out, std::set<std::string>& expanding) const {
    auto macro = token.kind == Token::Kind::Identifier ? macros_.find(token.text) : macros_.end();
    // A name already being expanded is passed through as it stands, which ends cycles: with A
    // defined as B and B as A, the token A goes to B, then to A, and that A is emitted.
    if (macro == macros_.end() || expanding.count(token.text)) {
        out.push_back(token);
        return;
    }
    expanding.insert(token.text);
    // Tokens are replaced without added parentheses, as in C: with ID defined as 1 + 2, ID * 3 is
    // 7.
    for (Token replacement : macro->second) {
        replacement.where = token.where;  // errors point at the use
        Expand(replacement, out, expanding);
    }
    // Removed again so that a later use beside this one still expands: in a body "A + A" both are
    // replaced.
    expanding.erase(token.text);
}

}  // namespace rc2cpp
