// What a kestrine-dsn command line asks for, checked before anything is done.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kstr::tools {

enum class Verb { Add, Configure, Remove, Rename, List, Show, Apply, Register, Unregister, Engine, Version };

enum class EngineAction { Status, Start, Stop };

// Which odbc.ini files a verb works on. `Both` only for list; the others default to `User`.
enum class Scope { Both, User, System };

// Whether the setup library may ask the user: `Auto` asks when standard input and output are a
// terminal.
enum class Interaction { Auto, Dialog, Silent };

struct Command {
    Verb verb = Verb::Add;
    Scope scope = Scope::User;
    Interaction interaction = Interaction::Auto;
    std::optional<std::string> name;
    std::optional<std::string> newName;  // rename OLD NEW
    std::vector<std::string> attributes;  // "KEY=VALUE", as given
    std::optional<std::string> fromFile;  // add --from FILE, apply FILE
    bool replace = false;                 // add --replace, rename --replace
    bool check = false;                   // apply --check
    bool detailedExitCode = false;        // apply --detailed-exitcode
    bool prune = false;                   // apply --prune
    EngineAction engineAction = EngineAction::Status;  // engine status|start|stop
    bool json = false;                    // list --json, show --json
    bool namesOnly = false;               // list --names
    std::optional<std::string> libDir;      // register --lib-dir
    std::optional<std::string> odbcinstDir; // register/unregister --odbcinst-dir
};

// Asks for the help of one verb (or of the command, with no verb).
struct HelpRequest {
    std::optional<Verb> verb;
};
struct VersionRequest {};
struct UsageError {
    std::optional<Verb> verb;  // whose usage line to show
    std::string problem;
};

using ParsedCommandLine = std::variant<Command, HelpRequest, VersionRequest, UsageError>;

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

std::string_view VerbName(Verb verb);

}  // namespace kstr::tools
