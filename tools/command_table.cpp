/*
 * Holds the verbs, options, data source keys and help texts of kestrine-dsn as constant tables,
 * with lookups over them. A verb's row refers to the array of options it accepts; apart from the
 * help options and "--", the parser refuses what is not in it. Where verbs share an option's
 * wording they share one entry; where the wording differs they have entries of their own with the
 * same Option value, which is what the parser switches on. The tables last for the whole run, so
 * the spans, references and pointers given out stay valid.
 */
#include "command_table.h"

#include <algorithm>
#include <array>

namespace kstr::tools {
namespace {

constexpr OptionEntry kRequestSystem{"--system", Option::System, OptionValue::None, "",
                                     "the system data source (odbc.ini beside odbcinst.ini, $ODBCSYSINI)\n"};
// That this is the default is decided in VerbParser's constructor, not here; the two have to
// change together.
constexpr OptionEntry kRequestUser{"--user", Option::User, OptionValue::None, "",
                                   "the user's data source ($ODBCINI, else ~/.odbc.ini); the default\n"};
constexpr OptionEntry kDialog{"--dialog", Option::Dialog, OptionValue::None, "",
                              "run the setup dialogs in this terminal\n"};
// When neither this nor --dialog is given, the request normally stays at Interaction::Auto, the
// default that the end of the text tells of. Given, it makes NAME compulsory for add and
// configure, unless add has --from.
constexpr OptionEntry kSilent{"--silent", Option::Silent, OptionValue::None, "",
                              "no dialogs: the request is done from NAME and KEY=VALUE alone\n"
                              "(default: the dialogs when standard input and output are a terminal)\n"};
// An OptionValue other than None lets the parser take both "--from FILE" and "--from=FILE". The
// entry must stay out of the options of configure and remove: TakePositionals and CheckCombination
// would let them pass with a file and no name.
constexpr OptionEntry kFrom{"--from", Option::From, OptionValue::File, "FILE",
                            "add every section of the ini file FILE as a data source, without\n"
                            "dialogs, each reported on its own line; a section's keys are its\n"
                            "attributes (a Driver key, if any, must name this driver)\n"};
constexpr OptionEntry kOdbcinstDir{"--odbcinst-dir", Option::OdbcinstDir, OptionValue::Folder, "DIR",
                                   "the folder of odbcinst.ini (default: $ODBCSYSINI, else\n"
                                   "unixODBC's system folder)\n"};

// For add alone, where it also switches the dialogs off; rename's entry below has the same Option
// value but its own text, and there the interaction is left as it was.
constexpr OptionEntry kReplace{"--replace", Option::Replace, OptionValue::None, "",
                               "replace a data source of that name that is stored (its keys go\n"
                               "back to the defaults, another driver's data source is taken over)\n"};

// The size is deduced from the entries, so an option is added by naming it here. If its Option
// value is new, it also needs a case in TakeOption.
constexpr std::array kAddOptions{kRequestSystem, kRequestUser, kDialog, kSilent, kFrom, kReplace};
constexpr std::array kRequestOptions{kRequestSystem, kRequestUser, kDialog, kSilent};
constexpr std::array kRenameOptions{
    kRequestSystem, kRequestUser,
    OptionEntry{"--replace", Option::Replace, OptionValue::None, "",
                "replace a data source named NEW that is stored (of any driver)\n"},
};
// For list the scope options narrow: without one the scope is Both, and giving the two together is
// refused, so both files are listed by giving neither. --json and --names also exclude each other,
// in CheckCombination.
constexpr std::array kListOptions{
    OptionEntry{"--user", Option::User, OptionValue::None, "", "only the user's data sources\n"},
    OptionEntry{"--system", Option::System, OptionValue::None, "", "only the system data sources\n"},
    OptionEntry{"--json", Option::Json, OptionValue::None, "",
                "a JSON array of objects with the keys name, scope, database,\n"
                "description, driver and keys (every key of the data source)\n"},
    OptionEntry{"--names", Option::Names, OptionValue::None, "", "only the names, one a line\n"},
};
constexpr std::array kShowOptions{
    OptionEntry{"--user", Option::User, OptionValue::None, "", "only the user's odbc.ini\n"},
    OptionEntry{"--system", Option::System, OptionValue::None, "", "only the system odbc.ini\n"},
    OptionEntry{"--json", Option::Json, OptionValue::None, "",
                "a JSON object with the keys name, scope, database, description,\n"
                "driver and keys (every key of the data source)\n"},
};
// There is no --user entry, so "apply --user" is an unknown option; the user's scope is what apply
// has without --system. FILE is not an option either but a positional, which the parser stores in
// the same field as add's --from.
constexpr std::array kApplyOptions{
    OptionEntry{"--check", Option::Check, OptionValue::None, "",
                "write nothing; print what would be done, with the same lookups\n"
                "and refusals (exit 3 when changes are pending)\n"},
    OptionEntry{"--detailed-exitcode", Option::DetailedExitCode, OptionValue::None, "",
                "exit 3 when something was changed, 0 when nothing needed to be\n"},
    OptionEntry{"--prune", Option::Prune, OptionValue::None, "",
                "remove the driver's data sources that the file does not name\n"},
    OptionEntry{"--system", Option::System, OptionValue::None, "", "the system data sources (default: the user's)\n"},
};
constexpr std::array kRegisterOptions{
    OptionEntry{"--lib-dir", Option::LibDir, OptionValue::Folder, "DIR",
                "folder of libtalsetup.so and the components (default: the\n"
                "installed library folder, found from this program's folder)\n"},
    kOdbcinstDir,
};
constexpr std::array kUnregisterOptions{kOdbcinstDir};

// One row for each Verb: VerbInfo relies on that, so a new enumerator needs its row here. The
// order of the rows is the order in which "help" lists the verbs when it is given an unknown one.
// The texts repeat rules that the parser enforces, such as which options exclude each other, so
// the two have to change together. The empty option lists of engine and version leave only --help,
// -h and "--".
constexpr std::array kVerbs{
    VerbEntry{Verb::Add, "add", "add a data source (with the dialogs in a terminal, else silently)",
              "Usage: kestrine-dsn add [--system] [--replace] [--dialog|--silent] [NAME] [KEY=VALUE ...]\n"
              "       kestrine-dsn add [--system] [--replace] --from FILE\n",
              "Adds the data source NAME. In a terminal the DSN Setup dialog opens, filled from NAME\n"
              "and the attributes; NAME may then be left out. Without a terminal (or with --silent)\n"
              "the data source is added as given, and DBQ is needed. A data source of that name that\n"
              "is stored is left alone (exit 1) unless --replace is given; an add that would store\n"
              "what is stored already says \"unchanged\" (exit 0).\n",
              kAddOptions, true,
              "  kestrine-dsn add Demo DBQ=DEMODATA \"Description=Demonstration data\"\n"
              "  kestrine-dsn add --silent --system Shared DBQ=DEMODATA OpenMode=1\n"
              "  kestrine-dsn add --from sources.ini\n"},
    VerbEntry{Verb::Configure, "configure", "change a data source",
              "Usage: kestrine-dsn configure [--system] [--dialog|--silent] [NAME] [KEY=VALUE ...]\n",
              "Changes the data source NAME: the keys given are written, the others stay. In a\n"
              "terminal the DSN Setup dialog opens on the data source. NAME must be a data source\n"
              "of this driver that is stored; add makes a new one.\n",
              kRequestOptions, true, "  kestrine-dsn configure Demo \"Description=Sales figures\"\n"},
    VerbEntry{Verb::Remove, "remove", "remove a data source",
              "Usage: kestrine-dsn remove [--system] [--dialog|--silent] NAME\n",
              "Removes the data source NAME, which must be a stored data source of this driver.\n"
              "With the dialogs, removing a data source marked as used by replication\n"
              "(ReplicationSystem=Yes) asks you first.\n",
              kRequestOptions, false, "  kestrine-dsn remove Demo\n"},
    VerbEntry{Verb::Rename, "rename", "give a data source another name, with every key",
              "Usage: kestrine-dsn rename [--system] [--replace] OLD NEW\n",
              "Renames the data source OLD, a stored data source of this driver, to NEW. Every key\n"
              "goes along as it is, and odbc.ini is rewritten once, whole: killed at any moment, the\n"
              "rename leaves either OLD or NEW, never both or neither. A data source named NEW that\n"
              "is stored is left alone (exit 1) unless --replace is given.\n",
              kRenameOptions, false, "  kestrine-dsn rename Demo Sales\n"},
    VerbEntry{Verb::List, "list", "show the driver's data sources",
              "Usage: kestrine-dsn list [--system|--user] [--json|--names]\n",
              "Shows the data sources of the \"Kestrine ODBC Engine Interface\" driver: name, scope\n"
              "(user or system), named database and description, as unixODBC's installer reads them.\n",
              kListOptions, false, "  kestrine-dsn list --json | python3 -m json.tool\n"},
    VerbEntry{Verb::Show, "show", "print every key of one data source",
              "Usage: kestrine-dsn show NAME [--system|--user] [--json]\n",
              "Prints every key of the data source NAME as unixODBC's installer reads it, in the form\n"
              "odbcinst -q -s -n prints: \"[NAME]\", then one KEY=VALUE a line. Without --user or\n"
              "--system the user's odbc.ini is looked in first, then the system one.\n",
              kShowOptions, false, "  kestrine-dsn show Demo --json\n"},
    VerbEntry{Verb::Apply, "apply", "make the driver's data sources what a file says",
              "Usage: kestrine-dsn apply FILE [--check|--detailed-exitcode] [--prune] [--system]\n",
              "Makes the driver's data sources of one scope what FILE (\"-\": standard input) says, in\n"
              "the form of add --from: adds the ones missing, configures only the keys that differ,\n"
              "and with --prune removes the driver's data sources the file does not name. One line\n"
              "per data source: added, changed (the keys), unchanged, removed. Each data source is\n"
              "one request to the setup library, done whole or not at all. --check makes the same\n"
              "requests on a copy of odbc.ini that is then thrown away. Exit status: 0 done (or,\n"
              "with --check, nothing to do), 3 with --check: changes are pending (with\n"
              "--detailed-exitcode: changes were made), 1 a refusal, 2 a usage error or no FILE.\n",
              kApplyOptions, false,
              "  kestrine-dsn apply --check fleet.ini; kestrine-dsn apply fleet.ini\n"},
    VerbEntry{Verb::Register, "register", "register the drivers with unixODBC (odbcinst.ini)",
              "Usage: kestrine-dsn register [--lib-dir DIR] [--odbcinst-dir DIR]\n",
              "Registers the drivers \"Kestrine ODBC Engine Interface\" (its Setup and Setup64 keys\n"
              "naming libtalsetup.so) and \"Kestrine ODBC Client Interface\" in unixODBC's\n"
              "odbcinst.ini, and creates an empty system odbc.ini beside it where there is none.\n",
              kRegisterOptions, false, ""},
    VerbEntry{Verb::Unregister, "unregister", "remove the drivers' registration",
              "Usage: kestrine-dsn unregister [--odbcinst-dir DIR]\n",
              "Removes the two drivers' entries from unixODBC's odbcinst.ini (each entry goes when\n"
              "its usage count reaches 0). Data sources are left as they are.\n",
              kUnregisterOptions, false, ""},
    VerbEntry{Verb::Engine, "engine", "show, start or stop the engine that connections need",
              "Usage: kestrine-dsn engine status|start|stop\n",
              "Shows whether an engine answers (status: exit 0 when one does, 3 when none does), starts\n"
              "the server engine, or stops every engine. Engines are per user: the state is engine.ini\n"
              "in the data folder of the user who runs the command ($KSTR_DATA_DIR), so root's engine\n"
              "serves none of another user's connections. A connection needs an engine that answers;\n"
              "an add or configure starts the workstation engine when none does, so a stop lasts until\n"
              "the next one.\n",
              {}, false, "  kestrine-dsn engine start && isql -v Demo\n"},
    VerbEntry{Verb::Version, "version", "print the version", "Usage: kestrine-dsn version\n",
              "Prints the version of kestrine-dsn (also -V and --version).\n", {}, false, ""},
};

// The keys of a data source's section that the tools set, as the library writes them.
constexpr AttributeEntry kAttributes[] = {
#define DSN_KEYWORD(slot, keyword, parsed, stored, fresh, value, help) DSN_STORED_KEY_##stored(keyword, help)
#define DSN_STORED_KEY_1(keyword, help) AttributeEntry{keyword, help},
#define DSN_STORED_KEY_0(keyword, help)
#include "core/dsn_keywords.def"
#undef DSN_STORED_KEY_0
#undef DSN_STORED_KEY_1
#undef DSN_KEYWORD
};

// The type is written out because the literals alone would make an array of const char*, which
// cannot be given out as a span of string_view. The count has to grow with the words.
constexpr std::array<std::string_view, 4> kCommandWords{"help", "--help", "--version", "-V"};

}  // namespace

std::span<const VerbEntry> Verbs() { return kVerbs; }

// The search result is used without a check for the end, which holds as long as the verb has a row
// in kVerbs. A name typed by the user goes through FindVerb instead.
const VerbEntry& VerbInfo(Verb verb) {
    return *std::find_if(kVerbs.begin(), kVerbs.end(), [&](const VerbEntry& entry) { return entry.verb == verb; });
}

// The match is exact: "List" or "conf" finds nothing and gives null, unlike the keys of a data
// source, which are matched in any case.
const VerbEntry* FindVerb(std::string_view name) {
    auto found = std::find_if(kVerbs.begin(), kVerbs.end(), [&](const VerbEntry& entry) { return entry.name == name; });
    return found != kVerbs.end() ? &*found : nullptr;
}

// The name must come without its value: for "--from=a.ini" the caller passes "--from", or nothing
// is found. Null means that this verb does not take the option, even if another does.
const OptionEntry* FindOption(const VerbEntry& verb, std::string_view name) {
    auto found = std::find_if(verb.options.begin(), verb.options.end(),
                              [&](const OptionEntry& entry) { return entry.name == name; });
    return found != verb.options.end() ? &*found : nullptr;
}

// The entries are made from core/dsn_keywords.def: a keyword whose stored column is 1 becomes an
// entry, one with 0 expands to nothing and is then an unknown key on the command line. The column
// is pasted into a macro name, so it must be a plain 0 or 1. KnownKeysText lists the keys in the
// order of that file.
std::span<const AttributeEntry> AttributeKeys() { return kAttributes; }

std::span<const std::string_view> CommandWords() { return kCommandWords; }

// These have no row in the option tables; the parser asks here before it looks an option up, so
// help works for every verb. After "--", or as the value of an option ("--from -h"), the word is
// taken as it stands.
bool IsHelpOption(std::string_view argument) { return argument == "--help" || argument == "-h"; }

}  // namespace kstr::tools
