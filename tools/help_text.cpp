#include "help_text.h"

namespace kstr::tools {
namespace {

constexpr std::string_view kCommandHelp =
    "Usage: kestrine-dsn VERB [OPTIONS] [ARGUMENTS]\n"
    "Sets up data sources of the \"Kestrine ODBC Engine Interface\" driver through unixODBC.\n"
    "\n"
    "Verbs:\n"
    "  add        add a data source (with the dialogs in a terminal, else silently)\n"
    "  configure  change a data source\n"
    "  remove     remove a data source\n"
    "  list       show the driver's data sources\n"
    "  register   register the drivers with unixODBC (odbcinst.ini)\n"
    "  unregister remove the drivers' registration\n"
    "\n"
    "  kestrine-dsn VERB --help   the help of one verb\n"
    "  kestrine-dsn --version     the version\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (the reasons are printed), 2 usage error.\n";

constexpr std::string_view kRequestOptions =
    "  --system   the system data source (odbc.ini beside odbcinst.ini, $ODBCSYSINI)\n"
    "  --user     the user's data source ($ODBCINI, else ~/.odbc.ini); the default\n"
    "  --dialog   run the setup dialogs in this terminal\n"
    "  --silent   no dialogs: the request is done from NAME and KEY=VALUE alone\n"
    "             (default: the dialogs when standard input and output are a terminal)\n";

constexpr std::string_view kAttributes =
    "  KEY=VALUE  attributes: Description, DBQ (the engine's named database), OpenMode\n"
    "             (0 normal, 1 read only, -1 accelerated, -4 exclusive), TranslationDLL,\n"
    "             TranslationOption, ReplicationSystem\n";

constexpr std::string_view kAddUsage = "Usage: kestrine-dsn add [--system] [--dialog|--silent] [NAME] [KEY=VALUE ...]\n"
                                       "       kestrine-dsn add [--system] --from FILE\n";
constexpr std::string_view kConfigureUsage =
    "Usage: kestrine-dsn configure [--system] [--dialog|--silent] [NAME] [KEY=VALUE ...]\n";
constexpr std::string_view kRemoveUsage = "Usage: kestrine-dsn remove [--system] [--dialog|--silent] NAME\n";
constexpr std::string_view kListUsage = "Usage: kestrine-dsn list [--system|--user] [--json|--names]\n";
constexpr std::string_view kRegisterUsage = "Usage: kestrine-dsn register [--lib-dir DIR] [--odbcinst-dir DIR]\n";
constexpr std::string_view kUnregisterUsage = "Usage: kestrine-dsn unregister [--odbcinst-dir DIR]\n";
constexpr std::string_view kCommandUsage = "Usage: kestrine-dsn add|configure|remove|list|register|unregister ...\n";

void PrintAddHelp(std::ostream& out) {
    out << kAddUsage
        << "Adds the data source NAME. In a terminal the DSN Setup dialog opens, filled from NAME\n"
           "and the attributes; NAME may then be left out. Without a terminal (or with --silent)\n"
           "the data source is added as given, and DBQ is needed.\n\n"
        << kRequestOptions
        << "  --from FILE  add every section of the ini file FILE as a data source, without\n"
           "             dialogs, each reported on its own line; a section's keys are its\n"
           "             attributes (a Driver key, if any, must name this driver)\n"
        << kAttributes
        << "\nExamples:\n"
           "  kestrine-dsn add Demo DBQ=DEMODATA \"Description=Demonstration data\"\n"
           "  kestrine-dsn add --silent --system Shared DBQ=DEMODATA OpenMode=1\n"
           "  kestrine-dsn add --from sources.ini\n";
}

void PrintConfigureHelp(std::ostream& out) {
    out << kConfigureUsage
        << "Changes the data source NAME: the keys given are written, the others stay. In a\n"
           "terminal the DSN Setup dialog opens on the data source.\n\n"
        << kRequestOptions << kAttributes
        << "\nExample:\n"
           "  kestrine-dsn configure Demo \"Description=Sales figures\"\n";
}

void PrintRemoveHelp(std::ostream& out) {
    out << kRemoveUsage
        << "Removes the data source NAME. With the dialogs, removing a data source marked as\n"
           "used by replication (ReplicationSystem=Yes) asks you first.\n\n"
        << kRequestOptions
        << "\nExample:\n"
           "  kestrine-dsn remove Demo\n";
}

void PrintListHelp(std::ostream& out) {
    out << kListUsage
        << "Shows the data sources of the \"Kestrine ODBC Engine Interface\" driver: name, scope\n"
           "(user or system), named database and description, as unixODBC's installer reads them.\n\n"
           "  --user     only the user's data sources\n"
           "  --system   only the system data sources\n"
           "  --json     a JSON array of objects with the keys name, scope, database,\n"
           "             description and driver\n"
           "  --names    only the names, one a line\n"
           "\nExample:\n"
           "  kestrine-dsn list --json | python3 -m json.tool\n";
}

void PrintRegisterHelp(std::ostream& out) {
    out << kRegisterUsage
        << "Registers the drivers \"Kestrine ODBC Engine Interface\" (its Setup and Setup64 keys\n"
           "naming libtalsetup.so) and \"Kestrine ODBC Client Interface\" in unixODBC's\n"
           "odbcinst.ini, and creates an empty system odbc.ini beside it where there is none.\n\n"
           "  --lib-dir DIR       folder of libtalsetup.so and the components (default: the\n"
           "                      installed lib/kestrine beside this program's bin folder)\n"
           "  --odbcinst-dir DIR  the folder of odbcinst.ini (default: $ODBCSYSINI, else\n"
           "                      unixODBC's system folder)\n";
}

void PrintUnregisterHelp(std::ostream& out) {
    out << kUnregisterUsage
        << "Removes the two drivers' entries from unixODBC's odbcinst.ini (each entry goes when\n"
           "its usage count reaches 0). Data sources are left as they are.\n\n"
           "  --odbcinst-dir DIR  the folder of odbcinst.ini (default: $ODBCSYSINI, else\n"
           "                      unixODBC's system folder)\n";
}

}  // namespace

void PrintHelp(std::ostream& out, std::optional<Verb> verb) {
    if (!verb) {
        out << kCommandHelp;
        return;
    }
    switch (*verb) {
        case Verb::Add: PrintAddHelp(out); break;
        case Verb::Configure: PrintConfigureHelp(out); break;
        case Verb::Remove: PrintRemoveHelp(out); break;
        case Verb::List: PrintListHelp(out); break;
        case Verb::Register: PrintRegisterHelp(out); break;
        case Verb::Unregister: PrintUnregisterHelp(out); break;
    }
}

std::string_view UsageLine(std::optional<Verb> verb) {
    if (!verb) return kCommandUsage;
    switch (*verb) {
        case Verb::Add: return kAddUsage;
        case Verb::Configure: return kConfigureUsage;
        case Verb::Remove: return kRemoveUsage;
        case Verb::List: return kListUsage;
        case Verb::Register: return kRegisterUsage;
        case Verb::Unregister: return kUnregisterUsage;
    }
    return kCommandUsage;
}

}  // namespace kstr::tools
