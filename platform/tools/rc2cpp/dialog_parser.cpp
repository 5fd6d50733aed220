/*
 * Turns the tokens of one dialog in a resource script, up to its END, into a DialogTemplate. The
 * parser reads the rectangle, then the optional statements up to BEGIN, then one control after
 * another, with a table that gives each control keyword its class and default style. The steps
 * share the caller's cursor and each goes on where the last one stopped, so their order is the
 * grammar. The caller must set the template's extended flag beforehand, as it decides whether help
 * ids, further font fields and 32-bit control ids are accepted. The first error throws a
 * CompileError and leaves the template partly filled.
 */
#include "dialog_parser.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <string_view>

namespace rc2cpp {
namespace {

// Run skips these words before the coordinates; they leave no trace in the template.
constexpr std::array<std::string_view, 7> kMemoryOptions{"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE",
                                                         "FIXED", "PURE", "IMPURE"};

// What a control statement implies: its class, its default style and whether it has a text.
// `typeMask` covers the style bits that name the control's kind: a style of the script that
// sets any of them replaces the default kind instead of mixing with it.
struct ControlStatement {
    std::string_view keyword;
    std::string_view className;
    std::uint32_t defaultStyle;
    std::uint32_t typeMask;
    bool hasText;
};

// Each control starts from these two; NOT WS_VISIBLE in the script takes the second away.
constexpr std::uint32_t kChildVisible = WS_CHILD | WS_VISIBLE;

// A mask of 0, as for LISTBOX, means that no style replaces another: all are added. Without the
// 0x3 of COMBOBOX, CBS_DROPDOWN (2) over the default CBS_SIMPLE (1) would give 3, which is
// CBS_DROPDOWNLIST.
constexpr auto kControlStatements = std::to_array<ControlStatement>({
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, 0x3, false},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, BS_TYPEMASK, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, BS_TYPEMASK, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, BS_TYPEMASK, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, BS_TYPEMASK, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON | WS_TABSTOP, BS_TYPEMASK, true},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, BS_TYPEMASK, true},
    {"STATE3", "BUTTON", BS_3STATE | WS_TABSTOP, BS_TYPEMASK, true},
    {"AUTO3STATE", "BUTTON", BS_AUTO3STATE | WS_TABSTOP, BS_TYPEMASK, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, BS_TYPEMASK, true},
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, 0x1F, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, 0x1F, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, 0x1F, true},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, 0x3, false},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, 0, false},
});

// The classes a script may name without quotes, and the predefined ones it may quote in any case.
constexpr std::array<std::string_view, 6> kPredefinedClasses{"BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX",
                                                             "SCROLLBAR"};

std::string Upper(std::string_view text) {
    std::string upper(text);
    // toupper is undefined for negative values, which a plain char above 127 may be; hence the
    // unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool IsBegin(const Token& t) { return t.Is(Token::Kind::Identifier, "BEGIN") || t.IsPunctuator('{'); }
bool IsEnd(const Token& t) { return t.Is(Token::Kind::Identifier, "END") || t.IsPunctuator('}'); }

class DialogParser {
public:
    DialogParser(TokenCursor& cursor, DialogTemplate& dialog) : cursor_(cursor), dialog_(dialog) {}

    void Run() {
        while (IsMemoryOption(cursor_.Peek())) cursor_.Next();
        dialog_.x = Coordinate();
        Expect(',');
        dialog_.y = Coordinate();
        Expect(',');
        dialog_.cx = Coordinate();
        Expect(',');
        dialog_.cy = Coordinate();
        // In a classic dialog the comma is not even looked for; it stays unread and
        // OptionalStatements throws on it.
        if (dialog_.extended && Optional(',')) dialog_.helpId = Unsigned32(Expression());
        OptionalStatements();
        Controls();
    }

private:
    static bool IsMemoryOption(const Token& token) {
        return token.kind == Token::Kind::Identifier &&
               std::find(kMemoryOptions.begin(), kMemoryOptions.end(), token.text) != kMemoryOptions.end();
    }

    void OptionalStatements() {
        // The style of a dialog without a STYLE statement; STYLE starts from 0 and replaces it
        // whole.
        std::uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool captionGiven = false;
        while (!IsBegin(cursor_.Peek())) {
            const Token& statement = cursor_.Next();
            if (statement.kind != Token::Kind::Identifier)
                throw CompileError(statement.where, "dialog statement or BEGIN expected, found '" + statement.text + "'");
            const std::string& name = statement.text;
            if (name == "STYLE") {
                style = Style(0, 0);
            } else if (name == "EXSTYLE") {
                dialog_.exStyle = Style(0, 0);
            } else if (name == "CAPTION") {
                dialog_.title = String("CAPTION");
                captionGiven = true;
            } else if (name == "FONT") {
                Font();
            } else if (name == "MENU" || name == "CLASS") {
                cursor_.Next();  // a menu or window class of the dialog means nothing to these dialogs
            } else if (name == "LANGUAGE") {
                Expression();
                Expect(',');
                Expression();
            } else if (name == "CHARACTERISTICS" || name == "VERSION") {
                Expression();
            } else {
                throw CompileError(statement.where, "unsupported dialog statement " + name);
            }
        }
        // Added after the loop, so that a STYLE that follows CAPTION or FONT does not wipe these
        // bits out.
        if (captionGiven) style |= WS_CAPTION;
        if (dialog_.fontName) style |= DS_SETFONT;
        dialog_.style = style;
    }

    void Font() {
        dialog_.pointSize = static_cast<int>(Ranged(Expression(), 0, 0xFFFF, "point size"));
        Expect(',');
        dialog_.fontName = String("FONT");
        // Each further field can be given only after the one before it: a character set needs
        // weight and italic flag first.
        if (dialog_.extended && Optional(',')) {
            dialog_.weight = static_cast<int>(Ranged(Expression(), 0, 0xFFFF, "font weight"));
            if (Optional(',')) {
                dialog_.italic = static_cast<int>(Ranged(Expression(), 0, 0xFF, "italic flag"));
                if (Optional(',')) dialog_.charset = static_cast<int>(Ranged(Expression(), 0, 0xFF, "character set"));
            }
        }
    }

    void Controls() {
        // Kept so that a missing END is reported where the dialog begins. It is read after the
        // cursor has moved on, so tokens must stay in place while the parser runs.
        const Token& begin = cursor_.Next();
        while (!IsEnd(cursor_.Peek())) {
            if (cursor_.AtEnd()) throw CompileError(begin.where, "dialog without END");
            Control();
        }
        cursor_.Next();
    }

    void Control() {
        const Token& keyword = cursor_.Next();
        if (keyword.kind != Token::Kind::Identifier)
            throw CompileError(keyword.where, "control statement expected, found '" + keyword.text + "'");
        DialogControl control;
        // CONTROL has its style before the rectangle and names its class; the other statements
        // take class and default style from the table, and their style, if any, comes after the
        // rectangle.
        if (keyword.text == "CONTROL") {
            control.text = String("CONTROL");
            Expect(',');
            control.id = ControlId(keyword);
            Expect(',');
            control.className = ClassName();
            Expect(',');
            // The mask is 0 because there is no default kind to replace.
            control.style = Style(kChildVisible, 0);
            Expect(',');
            Rectangle(control);
            OptionalExtras(control);
        } else {
            auto statement = std::find_if(kControlStatements.begin(), kControlStatements.end(),
                                          [&](const ControlStatement& s) { return s.keyword == keyword.text; });
            if (statement == kControlStatements.end())
                throw CompileError(keyword.where, "unsupported control statement " + keyword.text);
            control.className = statement->className;
            control.style = kChildVisible | statement->defaultStyle;
            if (statement->hasText) {
                control.text = String(keyword.text);
                Expect(',');
            }
            control.id = ControlId(keyword);
            Expect(',');
            Rectangle(control);
            if (Optional(',')) {
                // The script's style changes the defaults rather than replacing them: PUSHBUTTON
                // with NOT WS_TABSTOP stays a visible child push button.
                control.style = Style(control.style, statement->typeMask);
                OptionalExtras(control);
            }
        }
        // Script order is kept, as it becomes the tab order.
        dialog_.controls.push_back(std::move(control));
    }

    // The extended style and, in a DIALOGEX, the help id that may follow a control's style
    // (or, for CONTROL, its rectangle).
    void OptionalExtras(DialogControl& control) {
        if (!Optional(',')) return;
        control.exStyle = Style(0, 0);
        // A help id can follow only an extended style, so a script without one has to write 0
        // first.
        if (dialog_.extended && Optional(',')) control.helpId = Unsigned32(Expression());
    }

    void Rectangle(DialogControl& control) {
        control.x = Coordinate();
        Expect(',');
        control.y = Coordinate();
        Expect(',');
        control.cx = Coordinate();
        Expect(',');
        control.cy = Coordinate();
    }

    std::uint32_t ControlId(const Token& statement) {
        // Taken before the expression is read, so that an error points at its first token.
        SourceLocation where = cursor_.Peek().where;
        long long id = Expression();
        // Both signed and unsigned 32-bit spellings are accepted: -1 and 4294967295 give the same
        // id.
        if (dialog_.extended) {
            if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::uint32_t>::max())
                throw CompileError(where, "control id out of range: " + std::to_string(id));
            return static_cast<std::uint32_t>(id);
        }
        // A classic template keeps 16 bits of an id: -1 becomes 65535.
        if (id < -0x8000 || id > 0xFFFF)
            throw CompileError(where, "control id of " + statement.text + " out of range for a DIALOG: " + std::to_string(id));
        return static_cast<std::uint32_t>(id) & 0xFFFF;
    }

    std::string ClassName() {
        const Token& token = cursor_.Next();
        if (token.kind != Token::Kind::String && token.kind != Token::Kind::Identifier)
            throw CompileError(token.where, "class name expected");
        // A predefined class is stored in upper case however it was written, so "Button" becomes
        // BUTTON. Any other class must be quoted and keeps its spelling.
        std::string upper = Upper(token.text);
        if (std::find(kPredefinedClasses.begin(), kPredefinedClasses.end(), upper) != kPredefinedClasses.end())
            return upper;
        if (token.kind == Token::Kind::Identifier) throw CompileError(token.where, "unknown control class " + token.text);
        return token.text;
    }

    // A style: terms joined by '|', each of them a value to add or, after NOT, to take away,
    // applied in order to `base`. A term that names a kind (bits in `typeMask`) replaces the
    // base's kind.
    std::uint32_t Style(std::uint32_t base, std::uint32_t typeMask) {
        std::uint32_t style = base;
        // For EDITTEXT the base is 0x50810000; ES_RIGHT | NOT WS_BORDER first gives 0x50810002,
        // then 0x50010002. NOT reaches over its own term only.
        do {
            bool remove = false;
            if (cursor_.Peek().Is(Token::Kind::Identifier, "NOT")) {
                cursor_.Next();
                remove = true;
            }
            // Reads one term and leaves '|' to this loop; a whole expression would join the terms
            // before a later NOT could be seen.
            auto value = static_cast<std::uint32_t>(EvaluateBitwiseOrOperand(cursor_, ScriptIdentifierValue));
            if (remove) {
                style &= ~value;
            } else {
                // The whole mask is cleared, so of two terms with bits in it the last one wins.
                if ((value & typeMask) != 0) style &= ~typeMask;
                style |= value;
            }
        } while (Optional('|'));
        return style;
    }

    std::string String(std::string_view what) {
        const Token& token = cursor_.Next();
        if (token.kind != Token::Kind::String) throw CompileError(token.where, "string expected after " + std::string(what));
        return token.text;
    }

    long long Expression() { return EvaluateExpression(cursor_, ScriptIdentifierValue); }

    int Coordinate() {
        SourceLocation where = cursor_.Peek().where;
        // A template holds coordinates as signed 16-bit numbers, so 32767 passes and 32768 is an
        // error.
        return static_cast<int>(Ranged(Expression(), -0x8000, 0x7FFF, "coordinate", where));
    }

    long long Ranged(long long value, long long low, long long high, std::string_view what) {
        return Ranged(value, low, high, what, cursor_.Peek().where);
    }
    static long long Ranged(long long value, long long low, long long high, std::string_view what,
                            const SourceLocation& where) {
        if (value < low || value > high)
            throw CompileError(where, std::string(what) + " out of range: " + std::to_string(value));
        return value;
    }

    std::uint32_t Unsigned32(long long value) {
        // Negative values wrap: -1 passes and becomes 4294967295.
        return static_cast<std::uint32_t>(Ranged(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::uint32_t>::max(), "value"));
    }

    bool Optional(char c) {
        // The cursor moves only on a match, so a failed try leaves the token for the next step. A
        // match uses up the comma, which is why callers test extended before they call this.
        if (!cursor_.Peek().IsPunctuator(c)) return false;
        cursor_.Next();
        return true;
    }

    void Expect(char c) {
        const Token& token = cursor_.Next();
        if (!token.IsPunctuator(c)) throw CompileError(token.where, std::string("expected '") + c + "'");
    }

    TokenCursor& cursor_;
    DialogTemplate& dialog_;
};

}  // namespace

// On return the cursor stands just after the END, ready for whatever follows in the script.
void ParseDialogBody(TokenCursor& cursor, DialogTemplate& dialog) { DialogParser(cursor, dialog).Run(); }

}  // namespace rc2cpp
