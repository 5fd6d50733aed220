// The verbs of kestrine-dsn and the options each takes, with their help lines: the parser accepts
// what this table names, the help prints it, and the bash completion offers the same words (a
// test holds the completion to the table).
#pragma once

#include "command_line.h"

#include <optional>
#include <span>
#include <string_view>

namespace kstr::tools {

enum class Option { System, User, Dialog, Silent, From, Replace, Json, Names, Check, DetailedExitCode, Prune, LibDir, OdbcinstDir };

// What an option takes after it: nothing, a file or a folder.
enum class OptionValue { None, File, Folder };

struct OptionEntry {
    std::string_view name;  // "--from"
    Option option;
    OptionValue value = OptionValue::None;
    std::string_view valueName;  // "FILE", for the help; empty for a flag
    std::string_view help;       // may run over several lines, each ended by "\n"
};

struct AttributeEntry {
    std::string_view key;
    std::string_view help;
};

struct VerbEntry {
    Verb verb;
    std::string_view name;
    std::string_view summary;      // its line in the command's help
    std::string_view usage;        // the "Usage:" lines
    std::string_view description;  // the paragraph after them
    std::span<const OptionEntry> options;
    bool takesAttributes;  // KEY=VALUE arguments
    std::string_view examples;
};

// Every verb, in the order the help lists them.
std::span<const VerbEntry> Verbs();
const VerbEntry& VerbInfo(Verb verb);
const VerbEntry* FindVerb(std::string_view name);
const OptionEntry* FindOption(const VerbEntry& verb, std::string_view name);

// The attribute keys a data source of the driver has, for the help and the completion.
std::span<const AttributeEntry> AttributeKeys();

// The words that may stand where a verb does besides the verbs ("--help", "--version", "-V"),
// and the spellings of the help option that every verb takes.
std::span<const std::string_view> CommandWords();
bool IsHelpOption(std::string_view argument);

}  // namespace kstr::tools
