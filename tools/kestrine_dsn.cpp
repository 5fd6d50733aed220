// kestrine-dsn: sets up data sources of the "Kestrine ODBC Engine Interface" driver through
// unixODBC (add, configure, remove, rename, list) and registers the drivers (register, unregister).
#include "command_line.h"
#include "driver_registration.h"
#include "dsn_apply.h"
#include "dsn_list.h"
#include "dsn_rename.h"
#include "dsn_requests.h"
#include "dsn_show.h"
#include "engine_command.h"
#include "exit_status.h"
#include "help_text.h"
#include "interruption.h"
#include "process_allocator.h"
#include "text_rules.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

using namespace kstr::tools;

int Usage(std::optional<Verb> verb, std::string_view problem) {
    std::cerr << "kestrine-dsn: " << PrintableText(problem) << "\n" << UsageLine(verb);
    std::cerr << "Try 'kestrine-dsn " << (verb ? std::string(VerbName(*verb)) + " " : std::string()) << "--help'.\n";
    return kUsage;
}

bool InATerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

// A person at a terminal answers the dialogs there, whatever display the session can reach;
// TALSETUP_FRONTEND, when set, still decides.
void KeepTheTerminalFrontEnd() {
    const char* choice = std::getenv("TALSETUP_FRONTEND");
    if ((choice == nullptr || *choice == '\0') && InATerminal()) setenv("TALSETUP_FRONTEND", "terminal", 1);
}

// unixODBC takes the folder of odbcinst.ini from ODBCSYSINI at its first call; iODBC names the
// system files one by one.
bool UseOdbcinstFolder(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::cerr << "kestrine-dsn: there is no folder " << PrintableText(folder) << "\n";
        return false;
    }
    const auto absolute = std::filesystem::absolute(folder, error);
    setenv("ODBCSYSINI", absolute.c_str(), 1);
    setenv("SYSODBCINSTINI", (absolute / "odbcinst.ini").c_str(), 1);
    setenv("SYSODBCINI", (absolute / "odbc.ini").c_str(), 1);
    return true;
}

// What is printed must be whole: help or a list cut short by a full disk is a failure.
int Written(int status) {
    std::cout.flush();
    if (std::cout) return status;
    const int error = errno;
    std::cerr << "kestrine-dsn: the output could not be written" << (error != 0 ? ": " : "")
              << (error != 0 ? std::strerror(error) : "") << "\n";
    return kFailed;
}

int Run(const Command& command) {
    switch (command.verb) {
        case Verb::Add:
        case Verb::Configure:
        case Verb::Remove: {
            if (command.fromFile) return RunAddFromFile(command);
            bool dialog = command.interaction == Interaction::Dialog ||
                          (command.interaction == Interaction::Auto && InATerminal());
            if (!dialog && !command.name) return Usage(command.verb, "NAME is needed without the dialog");
            if (dialog) {
                SayWhenInterrupted();
                KeepTheTerminalFrontEnd();
            }
            return RunDsnRequest(command, dialog);
        }
        case Verb::Rename: return Written(RunRename(command));
        case Verb::List: return Written(RunList(command));
        case Verb::Show: return Written(RunShow(command));
        case Verb::Apply: return Written(RunApply(command));
        case Verb::Engine: return Written(RunEngine(command));
        case Verb::Version: break;
        case Verb::Register:
        case Verb::Unregister:
            if (command.odbcinstDir && !UseOdbcinstFolder(*command.odbcinstDir)) return kFailed;
            if (command.verb == Verb::Unregister) return UnregisterDrivers("kestrine-dsn");
            return RegisterDrivers(command.libDir ? std::filesystem::path(*command.libDir) : DefaultLibDir(),
                                   "kestrine-dsn");
    }
    return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    KeepFreedHeapForReuse();
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (auto* help = std::get_if<HelpRequest>(&parsed)) {
        PrintHelp(std::cout, help->verb);
        return Written(kDone);
    }
    if (std::holds_alternative<VersionRequest>(parsed)) {
        std::cout << "kestrine-dsn " << KESTRINE_VERSION << "\n";
        return Written(kDone);
    }
    if (auto* error = std::get_if<UsageError>(&parsed)) return Usage(error->verb, error->problem);
    return Run(std::get<Command>(parsed));
}
