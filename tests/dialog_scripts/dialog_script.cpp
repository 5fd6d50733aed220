/*
 * Turns the text of dialog scripts into Script values. ReadFolder collects and sorts the files and
 * hands the text of each to Parse, which goes through it line by line, splits off words, and
 * decodes escapes and placeholders before it stores a value. Parse gives up at the first line it
 * cannot read, naming script and line, while ReadFolder carries on with the next file.
 */
#include "dialog_script.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace dialogscript {
namespace {

// Before a character other than n or t the backslash is simply dropped, which is how a doubled one
// gives a single one. A backslash at the very end has nothing to escape and is kept.
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string Expand(std::string text, const Places& places) {
    const std::pair<std::string_view, const std::string*> names[] = {
        {"{dictionary}", &places.dictionary}, {"{location}", &places.location}, {"{client}", &places.client}};
    // The search goes on behind the inserted value, so a value that contains its own placeholder
    // cannot make the loop run forever.
    for (const auto& [name, value] : names)
        for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += value->size())
            text.replace(at, name.size(), *value);
    return text;
}

// The first word of `rest`, which loses it and the blanks after it.
std::string_view Word(std::string_view& rest) {
    // Without a blank, find returns npos and the minimum makes the whole rest the word. "7  abc"
    // gives "7" and leaves "abc".
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return word;
}

std::optional<int> Number(std::string_view word) {
    int value = 0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that does not fit, so the end has to be compared
    // too: "12x" is refused, as are an empty word and a number too large for int.
    if (status != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Script> Parse(std::string_view name, std::string_view text, const Places& places, std::string& error) {
    Script script;
    script.name = std::string(name);
    int lineNumber = 0;
    bool requested = false;
    // The nullopt returned here converts to Parse's own return type, so every error path is a
    // single return statement.
    auto fail = [&](const std::string& why) {
        error = script.name + ", line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        // Steps over the line break. For a last line without one, end is text.size() and start
        // lands behind it, which ends the loop.
        start = end + 1;
        ++lineNumber;
        // Files are read in binary, so a line ending of CR LF still carries its CR here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.front() == '#') {
            // A bare "#" leaves the comment empty, so the next comment line with text supplies it.
            if (script.comment.empty()) {
                line.remove_prefix(1);
                while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
                script.comment = std::string(line);
            }
            continue;
        }
        std::string_view rest = line;
        const std::string_view verb = Word(rest);
        // Decoded before any further word is split off: this is everything behind the verb, as
        // pick-folder needs it for a path with blanks.
        const std::string value = Expand(Unescape(rest), places);
        Step step;
        step.line = lineNumber;
        if (verb == "request") {
            const std::string_view kind = Word(rest);
            if (kind != "add" && kind != "configure") return fail("a request is add or configure");
            // Attributes are split at blanks first and expanded afterwards, so a placeholder whose
            // value contains blanks still ends up inside one attribute.
            script.add = kind == "add";
            while (!rest.empty()) script.attributes.push_back(Expand(Unescape(Word(rest)), places));
            requested = true;
            continue;
        }
        if (verb == "result") {
            if (rest != "0" && rest != "1") return fail("a result is 0 or 1");
            script.result = rest == "1";
            continue;
        }
        if (verb == "stored") {
            const std::string dsn(Word(rest));
            const std::string pair = Expand(Unescape(rest), places);
            // Only the first "=" separates: "DBQ=a=b" stores "a=b" under DBQ. A key repeated for
            // the same DSN keeps its last value.
            const std::size_t equals = pair.find('=');
            if (dsn.empty() || equals == std::string::npos) return fail("stored DSN KEY=VALUE");
            script.stored[dsn][pair.substr(0, equals)] = pair.substr(equals + 1);
            continue;
        }
        if (verb == "missing") {
            if (rest.empty()) return fail("missing DSN");
            script.missing.emplace_back(rest);
            continue;
        }
        if (verb == "cancel-browser") {
            step.kind = Step::Kind::CancelBrowser;
        } else if (verb == "pick-folder") {
            step.kind = Step::Kind::PickFolder;
            step.text = value;
        } else {
            // The remaining verbs all start with a number, so an unknown verb without one is
            // reported as lacking the number, and only with one as an unknown step.
            const auto id = Number(Word(rest));
            if (!id) return fail("\"" + std::string(verb) + "\" needs a number first");
            step.id = *id;
            const std::string argument = Expand(Unescape(rest), places);
            if (verb == "type") {
                step.kind = Step::Kind::Type;
                step.text = argument;
            } else if (verb == "clear") {
                step.kind = Step::Kind::Clear;
            } else if (verb == "click") {
                step.kind = Step::Kind::Click;
            } else if (verb == "choose") {
                step.kind = Step::Kind::Choose;
                step.text = argument;
            } else if (verb == "answer") {
                step.kind = Step::Kind::Answer;
                // The first bar with a blank on both sides divides: "Save | Done | now" gives the
                // caption "Save" and the text "Done | now".
                const std::size_t bar = argument.find(" | ");
                if (bar == std::string::npos) return fail("answer BUTTON CAPTION | TEXT");
                step.caption = argument.substr(0, bar);
                step.text = argument.substr(bar + 3);
            } else {
                return fail("no step \"" + std::string(verb) + "\"");
            }
        }
        script.steps.push_back(std::move(step));
    }
    // The line number is that of the last line by now, since the whole text had to be read to know
    // this.
    if (!requested) return fail("no request line");
    return script;
}

// `error` is written only when something goes wrong, and a later problem replaces an earlier one.
// A caller that tests it has to pass it in empty.
std::vector<Script> ReadFolder(const std::string& folder, const Places& places, std::string& error) {
    std::vector<std::filesystem::path> files;
    std::error_code status;
    // With the error code passed in, a folder that cannot be opened gives an empty range and not
    // an exception. CMakeLists.txt shares the extension and has to be excluded by name.
    for (const auto& entry : std::filesystem::directory_iterator(folder, status))
        if (entry.path().extension() == ".txt" && entry.path().filename() != "CMakeLists.txt") files.push_back(entry.path());
    if (status) error = folder + ": " + status.message();
    std::sort(files.begin(), files.end());
    std::vector<Script> scripts;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Tests the file stream and not the string stream: an empty file only sets the failure
        // flag of the latter, so it goes on to Parse, which reports the absent request line.
        if (!in) {
            error = file.string() + ": cannot be read";
            continue;
        }
        if (auto script = Parse(file.stem().string(), text.str(), places, error)) scripts.push_back(std::move(*script));
    }
    return scripts;
}

std::string Describe(const Step& step) {
    std::string text = "line " + std::to_string(step.line) + ": ";
    switch (step.kind) {
    case Step::Kind::Type: return text + "type " + std::to_string(step.id) + " \"" + step.text + "\"";
    case Step::Kind::Clear: return text + "clear " + std::to_string(step.id);
    case Step::Kind::Click: return text + "click " + std::to_string(step.id);
    case Step::Kind::Choose: return text + "choose " + std::to_string(step.id) + " \"" + step.text + "\"";
    case Step::Kind::Answer: return text + "answer " + std::to_string(step.id) + " \"" + step.caption + "\"";
    case Step::Kind::PickFolder: return text + "pick-folder \"" + step.text + "\"";
    case Step::Kind::CancelBrowser: return text + "cancel-browser";
    }
    return text;
}

}  // namespace dialogscript
