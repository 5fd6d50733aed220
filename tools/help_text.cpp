#include "help_text.h"

#include "command_table.h"
#include "exit_status.h"

#include <algorithm>
#include <string>

namespace kstr::tools {
namespace {

// "Usage: kestrine-dsn add|configure|... ...", from the table.
const std::string& CommandUsage() {
    // Built on the first call and kept for the life of the process, since UsageLine hands out a
    // view into it.
    static const std::string usage = [] {
        std::string verbs;
        for (const auto& verb : Verbs()) verbs += (verbs.empty() ? "" : "|") + std::string(verb.name);
        return "Usage: kestrine-dsn " + verbs + " ...\n";
    }();
    return usage;
}

// One entry of an option list: its words, then its help from `column` on, each further line of
// the help under the first.
void PrintEntry(std::ostream& out, std::string_view words, std::string_view help, size_t column) {
    std::string lead = "  " + std::string(words);
    bool first = true;
    // An entry with empty help prints nothing, not even its words. A closing line break adds no
    // blank line: "this help\n" is used up after one pass.
    while (!help.empty()) {
        size_t end = help.find('\n');
        std::string_view line = help.substr(0, end);
        // At least one blank always follows the words. With column 14, "  -h, --help" (12
        // characters) gets two blanks; words of 14 or more push the help to the right instead of
        // making the count wrap below zero.
        out << (first ? lead + std::string(column - std::min(column - 1, lead.size()), ' ') : std::string(column, ' '))
            << line << "\n";
        first = false;
        help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
    }
}

std::string OptionWords(const OptionEntry& option) {
    return option.valueName.empty() ? std::string(option.name) : std::string(option.name) + " " + std::string(option.valueName);
}

void PrintOptions(std::ostream& out, const VerbEntry& verb) {
    constexpr std::string_view kHelpWords = "-h, --help";
    // Starts from the help entry's 10 characters because that entry is printed for every verb,
    // even one without options.
    size_t column = kHelpWords.size();
    for (const auto& option : verb.options) column = std::max(column, OptionWords(option).size());
    column += 4;  // two blanks before the words, two after
    for (const auto& option : verb.options) PrintEntry(out, OptionWords(option), option.help, column);
    PrintEntry(out, kHelpWords, "this help\n", column);
    if (!verb.takesAttributes) return;
    PrintEntry(out, "KEY=VALUE", "attributes of the data source:\n", column);
    // Keys are padded to the longest one plus two blanks: with a longest key of 8, a key of 3 is
    // followed by 7.
    size_t keyWidth = 0;
    for (const auto& attribute : AttributeKeys()) keyWidth = std::max(keyWidth, attribute.key.size());
    for (const auto& attribute : AttributeKeys())
        out << std::string(column + 2, ' ') << attribute.key << std::string(keyWidth - attribute.key.size() + 2, ' ')
            << attribute.help << "\n";
}

void PrintCommandHelp(std::ostream& out) {
    out << "Usage: kestrine-dsn VERB [OPTIONS] [ARGUMENTS]\n"
           "Sets up data sources of the \"Kestrine ODBC Engine Interface\" driver through unixODBC.\n"
           "\n"
           "Verbs:\n";
    size_t column = 0;
    for (const auto& verb : Verbs()) column = std::max(column, verb.name.size() + 3);
    for (const auto& verb : Verbs())
        out << "  " << verb.name << std::string(column - verb.name.size() - 2, ' ') << verb.summary << "\n";
    out << "\n"
           "  kestrine-dsn VERB --help   the help of one verb\n"
           "  kestrine-dsn help VERB     the same\n"
           "  kestrine-dsn --version     the version (also -V and version)\n"
           "\n"
           "Exit status: "
        << kDone << " done, " << kFailed << " refused or failed (the reasons are printed), " << kUsage
        << " usage error; apply --check: " << kChanged << " changes are pending; engine status: " << kNotRunning
        << " no engine answers.\n";
}

}  // namespace

void PrintHelp(std::ostream& out, std::optional<Verb> verb) {
    if (!verb) {
        PrintCommandHelp(out);
        return;
    }
    const VerbEntry& entry = VerbInfo(*verb);
    // Nothing is put between usage and description, so the table's texts must bring their own line
    // breaks.
    out << entry.usage << entry.description << "\n";
    PrintOptions(out, entry);
    // Line breaks are counted, not examples: a single example spread over two lines also gets the
    // plural heading.
    if (!entry.examples.empty())
        out << (std::count(entry.examples.begin(), entry.examples.end(), '\n') > 1 ? "\nExamples:\n" : "\nExample:\n")
            << entry.examples;
}

std::string_view UsageLine(std::optional<Verb> verb) { return verb ? VerbInfo(*verb).usage : CommandUsage(); }

}  // namespace kstr::tools
