// add, configure and remove: requests on one data source, or on every section of a file,
// handed to unixODBC's SQLConfigDataSource, which loads the driver's setup library for each.
#pragma once

#include "command_line.h"
#include "driver_identity.h"
#include "template_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kstr::tools {

struct DsnRequest {
    Verb verb = Verb::Add;
    Scope scope = Scope::User;
    bool dialog = false;
    std::optional<std::string> name;
    std::vector<std::string> attributes;  // "KEY=VALUE"
    bool replace = false;
};

// Runs an add, configure or remove; `dialog` lets the setup library ask the user in this
// terminal. Returns the exit status (kDone, or kFailed when refused or failed).
int RunDsnRequest(const Command& command, bool dialog);

// Runs `add --from FILE`: every section of the file, silently, each reported. Returns kDone when
// all were added, kFailed otherwise; a file that cannot be read whole adds nothing.
int RunAddFromFile(const Command& command);

// What the command can see for itself is wrong before a request on `scope` (the driver not
// registered, no system odbc.ini), or nothing.
std::optional<std::string> SetupMistake(Scope scope);

// Whether a request done prints its own line ("Data source "X" added").
enum class SubmitReport { Line, Quiet };

// Hands one request to the installer; prints its line, or the reasons of a refusal.
bool Submit(const DsnRequest& request, SubmitReport report = SubmitReport::Line);

// The add request of one section of a file, its keys checked, or the reason it cannot be made.
std::optional<DsnRequest> SectionRequest(const TemplateSection& section, Scope scope, const DriverIdentity& driver,
                                         std::string& problem);

// The data-source sections of a file ("-": standard input), each of unixODBC's own sections
// skipped with a line on standard error; nothing, with the reason printed, when the file cannot
// be read whole or holds no data source. `nothingDone` ends the message of a file not read whole.
std::optional<std::vector<TemplateSection>> ReadSectionsFile(const std::string& path, std::string_view nothingDone);

// [ODBC Data Sources], [ODBC] and [Default]: unixODBC's settings, never a data source.
bool IsUnixOdbcSection(std::string_view name);

}  // namespace kstr::tools
