/*
 * Turns source text into tokens in one forward pass and decodes string literals on the way. Run
 * picks a reader from the current character, and the readers share pos_ and where_: a reader has
 * to leave pos_ just past what it consumed and count the newlines it crosses, or later tokens
 * would carry wrong lines. Errors are thrown as CompileError, so a token list is returned only for
 * text that was read to its end, and it closes with an End token.
 */
#include "lexer.h"

#include <cctype>

namespace rc2cpp {
namespace {

// The cast matters because the ctype functions are undefined for negative values, which a plain
// char can hold for bytes above 0x7F.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Lexer {
public:
    Lexer(std::string_view text, const std::string& fileName) : text_(text) { where_.file = fileName; where_.line = 1; }

    std::vector<Token> Run() {
        std::vector<Token> tokens;
        // Blanks and comments leave this true, so a '#' after them still opens a directive. Once
        // an ordinary token is read, '#' is mere punctuation until the next line.
        bool lineStart = true;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++where_.line;
                ++pos_;
                lineStart = true;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (StartsWith("//")) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (StartsWith("/*")) {
                SkipBlockComment();
            } else if (c == '#' && lineStart) {
                tokens.push_back(ReadDirective());
            } else {
                lineStart = false;
                tokens.push_back(ReadToken());
            }
        }
        tokens.push_back(Token{Token::Kind::End, "", 0, where_});
        return tokens;
    }

private:
    // substr clips at the end of the text, so a prefix longer than what remains simply compares
    // unequal. pos_ must not exceed the size, or substr throws.
    bool StartsWith(std::string_view prefix) const { return text_.substr(pos_, prefix.size()) == prefix; }

    void SkipBlockComment() {
        SourceLocation start = where_;
        // Stepping over both opening characters first keeps the opening star from also serving as
        // the closing one.
        pos_ += 2;
        while (pos_ < text_.size() && !StartsWith("*/")) {
            if (text_[pos_] == '\n') ++where_.line;
            ++pos_;
        }
        if (pos_ >= text_.size()) throw CompileError(start, "unterminated comment");
        pos_ += 2;
    }

    // The rest of the line, with "\\" line continuations joined and comments dropped.
    Token ReadDirective() {
        // The location is copied before continuations move where_ on, so the token carries the
        // line of its '#'.
        Token token{Token::Kind::Directive, "", 0, where_};
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
                pos_ += 2;
                ++where_.line;
            } else if (StartsWith("//")) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (StartsWith("/*")) {
                SkipBlockComment();
                // A blank stands in for the comment so that the words on its two sides do not run
                // together.
                token.text.push_back(' ');
            } else {
                token.text.push_back(text_[pos_++]);
            }
        }
        return token;
    }

    Token ReadToken() {
        Token token{Token::Kind::Punctuator, "", 0, where_};
        char c = text_[pos_];
        if (IsIdentifierStart(c)) {
            token.kind = Token::Kind::Identifier;
            while (pos_ < text_.size() && IsIdentifierChar(text_[pos_])) token.text.push_back(text_[pos_++]);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ReadNumber(token);
        } else if (c == '"') {
            ReadString(token);
        } else {
            static constexpr std::string_view pairs[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
            // Two-character operators win over their first character, so "<=" is one token. A
            // character without a meaning of its own still becomes a one-character punctuator; no
            // error is raised here.
            size_t length = 1;
            for (auto pair : pairs)
                if (StartsWith(pair)) length = 2;
            token.text = std::string(text_.substr(pos_, length));
            pos_ += length;
        }
        return token;
    }

    void ReadNumber(Token& token) {
        token.kind = Token::Kind::Number;
        size_t start = pos_;
        int base = 10;
        if (StartsWith("0x") || StartsWith("0X")) {
            base = 16;
            pos_ += 2;
        }
        long long value = 0;
        size_t digits = 0;
        while (pos_ < text_.size()) {
            int digit = HexDigit(text_[pos_]);
            if (digit < 0 || digit >= base) break;
            value = value * base + digit;
            // Checked after each digit, which also bounds the next step: 0xFFFFFFFF * 16 + 15 is
            // far from overflowing 64 bits. 4294967295 passes, 4294967296 does not.
            if (value > 0xFFFFFFFFll) throw CompileError(where_, "number too large");
            ++pos_;
            ++digits;
        }
        if (digits == 0) throw CompileError(where_, "malformed number");
        // The script's "long" and "unsigned" suffixes change nothing here.
        while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' || text_[pos_] == 'u'))
            ++pos_;
        // Catches letters glued to the digits: in 12ab the digit loop stops at 'a', whose value 10
        // is not below the base, and 'a' is no suffix either.
        if (pos_ < text_.size() && IsIdentifierChar(text_[pos_])) throw CompileError(where_, "malformed number");
        token.text = std::string(text_.substr(start, pos_ - start));
        token.value = value;
    }

    void ReadString(Token& token) {
        token.kind = Token::Kind::String;
        SourceLocation start = where_;
        ++pos_;
        size_t bodyStart = pos_;
        while (true) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') throw CompileError(start, "unterminated string");
            char c = text_[pos_];
            // The character after a backslash is stepped over unseen, so that an escaped quote
            // does not end the literal. This loop finds just the extent; DecodeStringBody gives
            // the escapes their values.
            if (c == '\\' && pos_ + 1 < text_.size()) {
                pos_ += 2;
            } else if (c == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') pos_ += 2;  // "" is a quote
                else break;
            } else {
                ++pos_;
            }
        }
        token.text = DecodeStringBody(text_.substr(bodyStart, pos_ - bodyStart), start);
        ++pos_;
    }

    std::string_view text_;
    size_t pos_ = 0;
    SourceLocation where_;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view text, const std::string& fileName) { return Lexer(text, fileName).Run(); }

std::string DecodeStringBody(std::string_view body, const SourceLocation& where) {
    std::string bytes;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        // A bare quote is taken to be the first of a pair, which ReadString ensures for its
        // literals; the character after it is skipped without a look.
        if (c == '"') {
            bytes.push_back('"');
            ++i;  // the second quote of ""
            continue;
        }
        if (c != '\\') {
            bytes.push_back(c);
            continue;
        }
        if (++i >= body.size()) throw CompileError(where, "escape at the end of a string");
        char e = body[i];
        switch (e) {
        case 'n': bytes.push_back('\n'); break;
        case 't': bytes.push_back('\t'); break;
        case 'r': bytes.push_back('\r'); break;
        case 'a': bytes.push_back('\a'); break;
        case 'b': bytes.push_back('\b'); break;
        case 'f': bytes.push_back('\f'); break;
        case 'v': bytes.push_back('\v'); break;
        case '\\': bytes.push_back('\\'); break;
        case '"': bytes.push_back('"'); break;
        case '\'': bytes.push_back('\''); break;
        case '?': bytes.push_back('?'); break;
        case 'x': {
            int value = 0;
            int digits = 0;
            // Takes at most two digits: \x41B gives 4 * 16 + 1 = 65, which is 'A', followed by a
            // plain B.
            while (digits < 2 && i + 1 < body.size() && HexDigit(body[i + 1]) >= 0) {
                value = value * 16 + HexDigit(body[++i]);
                ++digits;
            }
            if (digits == 0) throw CompileError(where, "\\x without hex digits");
            bytes.push_back(static_cast<char>(value));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                // Takes up to three octal digits: \101 is 65, while \777 is 511 and fails the
                // check below.
                for (int digits = 1; digits < 3 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7'; ++digits)
                    value = value * 8 + (body[++i] - '0');
                if (value > 0xFF) throw CompileError(where, "octal escape out of range");
                bytes.push_back(static_cast<char>(value));
            } else {
                throw CompileError(where, std::string("unknown escape \\") + e);
            }
        }
    }
    return bytes;
}

}  // namespace rc2cpp
