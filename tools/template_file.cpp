/*
 * Turns an ini stream into sections of keys, each with the line number it came from.
 * ReadTemplateFile takes lines from ReadLine until the input ends or a limit is passed, with one
 * byte count running across the calls. Passing a limit sets the problem and stops at once, leaving
 * the sections read so far in the result, so the problem must be checked first.
 */
#include "template_file.h"

#include "text_rules.h"

#include <string_view>

namespace kstr::tools {
namespace {

enum class LineRead { Line, End, TooLong, FileTooLarge };

// One line without its "\n", counting every byte read against the file's limit.
LineRead ReadLine(std::streambuf& in, std::string& line, std::size_t& bytesRead) {
    line.clear();
    for (;;) {
        const int c = in.sbumpc();
        // A last line without "\n" still comes back as Line, and the next call, finding nothing,
        // gives End.
        if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::End : LineRead::Line;
        if (++bytesRead > kLargestTemplateFile) return LineRead::FileTooLarge;
        if (c == '\n') return LineRead::Line;
        // The newline is tested first, so 999 characters and their "\n" pass, while a 1000th gives
        // TooLong. A "\r" counts too.
        if (line.size() == kLongestTemplateLine) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace

TemplateFile ReadTemplateFile(std::istream& in) {
    TemplateFile file;
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr) {
        file.problem = "it cannot be read";
        return file;
    }
    std::string line;
    std::size_t bytesRead = 0;
    for (std::size_t number = 1;; ++number) {
        switch (ReadLine(*buffer, line, bytesRead)) {
            case LineRead::End: return file;
            case LineRead::TooLong:
                file.problem = "line " + std::to_string(number) + " is longer than " +
                               std::to_string(kLongestTemplateLine) + " characters, more than unixODBC reads whole";
                return file;
            case LineRead::FileTooLarge:
                file.problem = "it is larger than " + std::to_string(kLargestTemplateFile / (1024 * 1024)) +
                               " MiB, more than a list of data sources to add";
                return file;
            case LineRead::Line: break;
        }
        std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#' || text.front() == ';') continue;
        if (text.front() == '[' && text.back() == ']') {
            // One character cannot be both brackets, so size() - 2 cannot wrap here.
            file.sections.push_back({std::string(Trim(text.substr(1, text.size() - 2))), number, {}});
            continue;
        }
        // Lines before the first section, and lines that are no "Key = Value", belong to no
        // data source, as for unixODBC's own reader.
        size_t equals = text.find('=');
        if (file.sections.empty() || equals == std::string_view::npos) continue;
        // The first "=" splits the line: "Key = a=b" gives "Key" and "a=b".
        file.sections.back().keys.push_back(
            {std::string(Trim(text.substr(0, equals))), std::string(Trim(text.substr(equals + 1))), number});
    }
}

}  // namespace kstr::tools
