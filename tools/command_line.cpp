/*
 * Turns the arguments into a Command, HelpRequest, VersionRequest or UsageError without touching a
 * data source. ParseCommandLine finds the verb, joins the options before it to the arguments after
 * it, and hands them to a VerbParser. That reads the options against the verb's row in the command
 * table and only collects the other arguments; once the options are known it gives the positionals
 * their meaning and checks what does not go together. The first problem found ends the parse. The
 * result owns its text, so the arguments need not outlive it.
 */
#include "command_line.h"

#include "attribute_rules.h"
#include "command_table.h"
#include "text_rules.h"

#include <utility>

namespace kstr::tools {
namespace {

bool IsDsnRequest(Verb verb) { return verb == Verb::Add || verb == Verb::Configure || verb == Verb::Remove; }

// The options of one verb, read from the arguments after it.
class VerbParser {
public:
    // The list is kept by reference and must outlive the parser. list and show start at Both,
    // since an option only narrows them; the other verbs start at User.
    VerbParser(Verb verb, const std::vector<std::string_view>& arguments) : arguments_(arguments) {
        command_.verb = verb;
        command_.scope = verb == Verb::List || verb == Verb::Show ? Scope::Both : Scope::User;
    }

    ParsedCommandLine Parse() {
        bool optionsEnded = false;
        std::vector<std::string_view> positionals;
        // The index is a member because ValueOf moves it past an option's separate value, which is
        // then not read again as an argument.
        for (next_ = 0; next_ < arguments_.size(); ++next_) {
            std::string_view argument = arguments_[next_];
            if (!optionsEnded && argument == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
                if (IsHelpOption(argument)) return HelpRequest{command_.verb};
                if (!TakeOption(argument)) return Error(problem_);
            } else {
                // Also reached by a lone "-", which apply takes as standard input, and by what
                // follows "--", so a name may begin with "-".
                positionals.push_back(argument);
            }
        }
        // Positionals wait until the loop is done because their meaning depends on the options:
        // "add Demo --from f.ini" must be refused just as "add --from f.ini Demo" is.
        // CheckCombination comes last since it looks at the name found here.
        if (!TakePositionals(positionals) || !CheckCombination()) return Error(problem_);
        return command_;
    }

private:
    bool Fail(std::string problem) {
        problem_ = std::move(problem);
        return false;
    }

    UsageError Error(std::string problem) const { return UsageError{command_.verb, std::move(problem)}; }

    // The value of an option that takes one: "--from FILE" or "--from=FILE".
    std::optional<std::string> ValueOf(std::string_view option, std::string_view argument) {
        // The two differ only in the "=" form, as option is the argument cut at its first "=":
        // "--from=a=b" gives "a=b".
        if (argument != option) return std::string(argument.substr(option.size() + 1));
        if (next_ + 1 >= arguments_.size()) {
            Fail(std::string(option) + " needs a value");
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, so "--from --silent" names a file
        // called "--silent".
        return std::string(arguments_[++next_]);
    }

    bool TakeScope(Scope scope) {
        // The default is already User, so the scope alone cannot tell whether an option was given:
        // without scopeGiven_, "add --system" would clash with the default. The same option twice
        // is accepted.
        if (scopeGiven_ && command_.scope != scope) return Fail("--system and --user exclude each other");
        command_.scope = scope;
        scopeGiven_ = true;
        return true;
    }

    bool TakeInteraction(Interaction interaction) {
        // No option yields Auto, so Auto itself stands for "not given yet" and no flag is needed.
        if (command_.interaction != Interaction::Auto && command_.interaction != interaction)
            return Fail("--dialog and --silent exclude each other");
        command_.interaction = interaction;
        return true;
    }

    bool TakeValue(std::string_view option, std::string_view argument, std::optional<std::string>& slot) {
        std::optional<std::string> value = ValueOf(option, argument);
        if (!value) return false;
        if (value->empty()) return Fail(std::string(option) + " needs a value");
        slot = std::move(value);
        return true;
    }

    bool TakeOption(std::string_view argument) {
        // "--from=FILE" is "--from FILE".
        const std::string_view name = argument.substr(0, argument.find('='));
        const OptionEntry* entry = FindOption(VerbInfo(command_.verb), name);
        // An option without a value must match in full: "--json=yes" finds the entry for "--json"
        // but is refused, as the name is shorter than the argument.
        if (entry == nullptr || (entry->value == OptionValue::None && name != argument))
            return Fail("unknown option " + std::string(argument) + " for " + std::string(VerbName(command_.verb)));
        switch (entry->option) {
            case Option::System: return TakeScope(Scope::System);
            case Option::User: return TakeScope(Scope::User);
            case Option::Dialog: return TakeInteraction(Interaction::Dialog);
            case Option::Silent: return TakeInteraction(Interaction::Silent);
            case Option::From: return TakeValue(name, argument, command_.fromFile);
            case Option::Replace: return command_.replace = true;
            case Option::Json: return command_.json = true;
            case Option::Names: return command_.namesOnly = true;
            case Option::Check: return command_.check = true;
            case Option::DetailedExitCode: return command_.detailedExitCode = true;
            case Option::Prune: return command_.prune = true;
            case Option::LibDir: return TakeValue(name, argument, command_.libDir);
            case Option::OdbcinstDir: return TakeValue(name, argument, command_.odbcinstDir);
        }
        return Fail("unknown option " + std::string(argument));
    }

    bool TakePositionals(const std::vector<std::string_view>& positionals) {
        if (command_.verb == Verb::Engine) {
            if (positionals.size() != 1) return Fail("engine takes one of status, start, stop");
            const std::string_view action = positionals.front();
            if (action == "status") command_.engineAction = EngineAction::Status;
            else if (action == "start") command_.engineAction = EngineAction::Start;
            else if (action == "stop") command_.engineAction = EngineAction::Stop;
            else return Fail("engine takes one of status, start, stop, not \"" + std::string(action) + "\"");
            return true;
        }
        if (command_.verb == Verb::Rename) {
            if (positionals.size() < 2) return Fail("rename needs OLD and NEW, the names of the data source");
            if (positionals.size() > 2)
                return Fail("unexpected argument \"" + PrintableText(positionals[2]) + "\"");
            command_.name = std::string(positionals[0]);
            command_.newName = std::string(positionals[1]);
            return true;
        }
        if (command_.verb == Verb::Show || command_.verb == Verb::Apply) {
            const char* what = command_.verb == Verb::Show ? "NAME" : "FILE";
            if (positionals.empty()) return Fail(std::string(VerbName(command_.verb)) + " needs " + what);
            if (positionals.size() > 1)
                return Fail("unexpected argument \"" + std::string(positionals[1]) + "\"");
            if (command_.verb == Verb::Show)
                command_.name = std::string(positionals.front());
            else
                command_.fromFile = std::string(positionals.front());
            return true;
        }
        if (!IsDsnRequest(command_.verb)) {
            if (!positionals.empty())
                return Fail("unexpected argument \"" + std::string(positionals.front()) + "\"");
            return true;
        }
        if (command_.fromFile) {
            if (!positionals.empty()) return Fail("--from takes its data sources from the file, not from NAME or KEY=VALUE");
            return true;
        }
        size_t first = 0;
        // A name never holds "=" (the setup library refuses it), so a first argument with one is
        // already an attribute and the name is left to the dialog.
        if (!positionals.empty() && positionals.front().find('=') == std::string_view::npos) {
            command_.name = std::string(positionals.front());
            first = 1;
        }
        for (size_t i = first; i < positionals.size(); ++i) {
            std::string_view pair = positionals[i];
            size_t equals = pair.find('=');
            if (equals == std::string_view::npos)
                return Fail("\"" + std::string(pair) + "\" is not KEY=VALUE");
            if (equals == 0) return Fail("\"" + std::string(pair) + "\" has no key");
            // Asked before the key table, so that the answer points to NAME instead of listing
            // keys.
            if (EqualsNoCase(pair.substr(0, equals), "DSN"))
                return Fail("give the data source's name as NAME, not as DSN=");
            // A copy, because NormaliseAttribute rewrites it: "openmode=Read-Only" is kept as
            // "OpenMode=1". A key given twice is kept twice, in order.
            std::string attribute(pair);
            if (std::optional<std::string> problem = NormaliseAttribute(attribute)) return Fail(*problem);
            command_.attributes.push_back(std::move(attribute));
        }
        return true;
    }

    bool CheckCombination() {
        if (command_.json && command_.namesOnly) return Fail("--json and --names exclude each other");
        // Here --replace settles Auto as Silent, which also makes NAME compulsory below unless
        // --from is given. For rename the flag leaves the interaction alone.
        if (command_.replace && command_.verb == Verb::Add) {
            if (command_.interaction == Interaction::Dialog)
                return Fail("--replace adds without dialogs; --dialog does not go with it");
            command_.interaction = Interaction::Silent;
        }
        // True for apply as well, whose FILE is in this field; it too becomes Silent.
        if (command_.fromFile) {
            if (command_.interaction == Interaction::Dialog) return Fail("--from adds without dialogs; --dialog does not go with it");
            command_.interaction = Interaction::Silent;
        }
        if (!IsDsnRequest(command_.verb) || command_.fromFile || command_.name) return true;
        if (command_.verb == Verb::Remove) return Fail("remove needs the NAME of the data source");
        // With Auto a missing NAME passes, since whether a dialog opens is not decided in the
        // parser. "add --replace DBQ=DEMODATA" stops here although --silent was not typed.
        if (command_.interaction == Interaction::Silent) return Fail("NAME is needed without the dialog");
        return true;
    }

    const std::vector<std::string_view>& arguments_;
    size_t next_ = 0;
    Command command_;
    bool scopeGiven_ = false;
    std::string problem_;
};

// An option of some verb that takes its value as the next argument ("--from FILE").
bool TakesSeparateValue(std::string_view argument) {
    if (argument.find('=') != std::string_view::npos) return false;
    // The verb is not known yet, so the rows of all verbs are searched. An option name must
    // therefore take a value for all its verbs or for none, or the verb behind it could be skipped
    // as its value.
    for (const VerbEntry& verb : Verbs())
        if (const OptionEntry* option = FindOption(verb, argument); option && option->value != OptionValue::None)
            return true;
    return false;
}

}  // namespace

std::string_view VerbName(Verb verb) { return VerbInfo(verb).name; }

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
    if (arguments.empty()) return UsageError{std::nullopt, "no command given"};
    std::string_view first = arguments.front();
    if (IsHelpOption(first)) return HelpRequest{};
    if (first == "--version" || first == "-V") return VersionRequest{};
    if (first == "help") {
        if (arguments.size() == 1) return HelpRequest{};
        if (arguments.size() > 2) return UsageError{std::nullopt, "help takes one verb"};
        if (const VerbEntry* verb = FindVerb(arguments[1])) return HelpRequest{verb->verb};
        std::string verbs;
        for (const VerbEntry& entry : Verbs()) verbs += (verbs.empty() ? "" : ", ") + std::string(entry.name);
        return UsageError{std::nullopt, "there is no verb \"" + PrintableText(arguments[1]) + "\"; the verbs are " + verbs};
    }
    // Options may come before the verb ("kestrine-dsn --system list"): they are the verb's.
    size_t verbAt = 0;
    while (verbAt < arguments.size() && arguments[verbAt].size() > 1 && arguments[verbAt][0] == '-' &&
           arguments[verbAt] != "--") {
        // Steps over the value too, so that it is not taken for the verb: with "--from sources.ini
        // add" verbAt goes from 0 to 2.
        if (TakesSeparateValue(arguments[verbAt])) ++verbAt;
        ++verbAt;
    }
    // The index can pass the end: "--from" alone moves it to 2 with one argument.
    if (verbAt >= arguments.size()) return UsageError{std::nullopt, "no verb given after the options"};
    const VerbEntry* verb = FindVerb(arguments[verbAt]);
    if (verb == nullptr)
        return UsageError{std::nullopt, "unknown command \"" + PrintableText(arguments[verbAt]) + "\""};
    // The verb is cut out and the order kept: "--system list --json" leaves "--system --json".
    // This list has to live until Parse returns, as the parser refers to it.
    std::vector<std::string_view> rest(arguments.begin(), arguments.begin() + verbAt);
    rest.insert(rest.end(), arguments.begin() + verbAt + 1, arguments.end());
    ParsedCommandLine parsed = VerbParser(verb->verb, rest).Parse();
    // version goes through the parser first, so "version --help" gives its help and "version x" is
    // refused.
    if (auto* command = std::get_if<Command>(&parsed); command && command->verb == Verb::Version) return VersionRequest{};
    return parsed;
}

}  // namespace kstr::tools
