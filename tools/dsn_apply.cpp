/*
 * Turns the sections of a file into add, change, keep and remove steps against the stored data
 * sources of one scope, then hands the steps that alter something to Submit one by one. RunApply
 * loads the odbc.ini once and plans from that snapshot before the first request goes out; a
 * refused section does not stop the others but makes the run fail. With check set, Rehearse copies
 * the scope's files to a scratch folder, runs the program again on the copies and passes on its
 * exit status.
 */
#include "dsn_apply.h"

#include "driver_identity.h"
#include "dsn_list.h"
#include "dsn_requests.h"
#include "exit_status.h"
#include "help_text.h"
#include "odbc_ini.h"
#include "odbc_paths.h"
#include "text_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kstr::tools {
namespace {

enum class Step { Add, Change, Keep, Remove };

// The request is ready for Submit except on a Keep step, which is never submitted and only lends
// its name to Line.
struct PlannedStep {
    Step step = Step::Keep;
    DsnRequest request;
    std::vector<std::string> changedKeys;  // for a change, in the file's order
};

std::string Quoted(const std::string& name) { return "\"" + PrintableText(name) + "\""; }

// KeyOf and ValueOf cut at the first '=', so "A=b=c" gives "A" and "b=c". Without any '=', npos +
// 1 wraps to 0 in ValueOf and both return the whole text.
std::string KeyOf(std::string_view pair) { return std::string(pair.substr(0, pair.find('='))); }
std::string ValueOf(std::string_view pair) { return std::string(pair.substr(pair.find('=') + 1)); }

// A stored data source of this driver takes only the keys that differ; one of another driver is
// not ours to change.
std::optional<PlannedStep> PlanSection(const TemplateSection& section, const OdbcIni& ini, Scope scope,
                                       const DriverIdentity& identity, std::string& problem) {
    std::optional<DsnRequest> request = SectionRequest(section, scope, identity, problem);
    if (!request) return std::nullopt;
    PlannedStep planned;
    const IniSection* stored = ini.Find(section.name);
    // A section header with no keys under it counts as not stored, so the whole request is added
    // instead of being compared key by key.
    if (stored == nullptr || DataSourceKeys(ini, section.name).empty()) {
        planned.step = Step::Add;
        planned.request = std::move(*request);
        return planned;
    }
    const std::string driver = ini.Value(section.name, "Driver").value_or("");
    if (!identity.IsThisDriver(driver)) {
        problem = "it is stored for the driver \"" + PrintableText(driver) + "\"";
        return std::nullopt;
    }
    planned.request = std::move(*request);
    planned.request.verb = Verb::Configure;
    // The stored section's own name: the installer finds it whatever the case.
    planned.request.name = stored->name;
    std::vector<std::string> differing;
    for (const std::string& pair : planned.request.attributes) {
        const std::string key = KeyOf(pair);
        // A key given twice: the later value is the one the setup library keeps.
        const auto later = std::find_if(planned.request.attributes.rbegin(), planned.request.attributes.rend(),
                                        [&](const std::string& other) { return EqualsNoCase(KeyOf(other), key); });
        // Compares addresses, not text, so only the last of several equal keys goes on, even when
        // the pairs are identical. With "DBQ=a" and then "dbq=b", the first is skipped and "dbq=b"
        // alone is compared.
        if (&*later != &pair) continue;
        // Value returns an optional, so a key absent from the stored section never equals the
        // wanted value, not even an empty one: "KEY=" then counts as a change. Stored keys that
        // the request does not name are not looked at here and stay out of the plan.
        if (ini.Value(section.name, key) == ValueOf(pair)) continue;
        differing.push_back(pair);
        planned.changedKeys.push_back(key);
    }
    // Replaced only after the loop, which still walks and searches the full attribute list.
    planned.request.attributes = std::move(differing);
    planned.step = planned.changedKeys.empty() ? Step::Keep : Step::Change;
    return planned;
}

std::string Line(const PlannedStep& planned) {
    const std::string name = Quoted(*planned.request.name);
    switch (planned.step) {
        case Step::Add: return "added " + name;
        case Step::Keep: return "unchanged " + name;
        case Step::Remove: return "removed " + name;
        case Step::Change: break;
    }
    // A change ends up here: the keys "DBQ" and "Description" of a data source "x" give: changed
    // "x" (DBQ, Description).
    std::string keys;
    for (const std::string& key : planned.changedKeys) keys += (keys.empty() ? "" : ", ") + key;
    return "changed " + name + " (" + keys + ")";
}

namespace fs = std::filesystem;

// A private folder that goes with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kestrine-check.XXXXXX";
        // mkdtemp overwrites the six X in place, so pattern holds the real folder name afterwards.
        // On failure path_ stays empty, which Rehearse tests and which keeps the destructor from
        // removing anything.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    // A copy would remove the same folder while the other object still relies on it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

bool CopyInto(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (!fs::exists(from, error)) return true;  // a missing file reads as an empty one
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
}

// apply --check: the same run, the same requests to the setup library with its lookups and
// refusals, on a copy of the scope's files that is thrown away afterwards. A fresh process runs it,
// since the installer takes the files' folder from the environment at its first call.
int Rehearse(const Command& command) {
    ScratchFolder scratch;
    if (scratch.Path().empty()) {
        std::cerr << "kestrine-dsn: nothing was checked: no private folder could be made: " << std::strerror(errno)
                  << "\n";
        return kFailed;
    }
    const bool system = command.scope == Scope::System;
    const fs::path ini = scratch.Path() / "odbc.ini";
    const char* driversName = std::getenv("ODBCINSTINI");
    // unixODBC takes ODBCINSTINI as a file name inside ODBCSYSINI.
    const fs::path drivers =
        fs::path(driversName != nullptr && *driversName != '\0' && !UsesIodbc() ? driversName : "odbcinst.ini").filename();
    bool copied = CopyInto(ScopeIniFile(command.scope), ini);
    // The child gets ODBCSYSINI pointed at the scratch folder, which moves the drivers' file along
    // with odbc.ini, so that file must be copied too. For the user scope the variable is left as
    // it is.
    if (system && !UsesIodbc()) copied = CopyInto(fs::path(SystemIniFolder()) / drivers, scratch.Path() / drivers) && copied;
    if (!copied) {
        std::cerr << "kestrine-dsn: nothing was checked: the data sources could not be copied into "
                  << PrintableText(scratch.Path().string()) << "\n";
        return kFailed;
    }
    // Leaves out --check, or the child would rehearse again without end. --detailed-exitcode is
    // passed whether or not the caller gave it, so that pending changes come back as kChanged.
    std::vector<std::string> arguments{"kestrine-dsn", "apply", *command.fromFile, "--detailed-exitcode"};
    if (command.prune) arguments.emplace_back("--prune");
    if (system) arguments.emplace_back("--system");
    // The child writes to the same streams; flushing first puts earlier output ahead of its lines
    // and leaves nothing buffered to be duplicated by fork.
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = ::fork();
    if (child == 0) {
        // Set after the fork, so the parent's own environment stays untouched; execv hands the
        // changed one to the new program.
        if (system && !UsesIodbc()) setenv("ODBCSYSINI", scratch.Path().c_str(), 1);
        setenv(system ? "SYSODBCINI" : "ODBCINI", ini.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        std::cerr << "kestrine-dsn: nothing was checked: " << std::strerror(errno) << "\n";
        // Reached only when execv failed. The child must not return into the parent's code, where
        // the scratch folder would be removed twice.
        std::_Exit(kFailed);
    }
    int status = 0;
    // Waiting also keeps the scratch folder alive until the child is done with it. A child ended
    // by a signal has no exit status to pass on and counts as failed.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return kFailed;
    return WEXITSTATUS(status);
}

}  // namespace

int RunApply(const Command& command) {
    // "-" is not looked up as a path.
    if (*command.fromFile != "-") {
        std::error_code error;
        if (!fs::exists(*command.fromFile, error)) {
            std::cerr << "kestrine-dsn: there is no file " << PrintableText(*command.fromFile)
                      << "; nothing was changed\n"
                      << UsageLine(Verb::Apply) << "Try 'kestrine-dsn apply --help'.\n";
            return kUsage;
        }
    }
    // Comes before the file is read, since the child reads it and plans from it itself.
    if (command.check) return Rehearse(command);
    std::optional<std::vector<TemplateSection>> sections = ReadSectionsFile(*command.fromFile, "nothing was changed");
    if (!sections) return kFailed;
    if (std::optional<std::string> mistake = SetupMistake(command.scope)) {
        std::cerr << "kestrine-dsn: nothing was changed: " << *mistake << "\n";
        return kFailed;
    }
    const DriverIdentity identity;
    const OdbcIni ini = OdbcIni::LoadScope(command.scope);
    std::vector<PlannedStep> plan;
    bool refused = false;
    std::vector<std::string> named;
    for (const TemplateSection& section : *sections) {
        const bool twice = std::any_of(named.begin(), named.end(),
                                       [&](const std::string& seen) { return EqualsNoCase(seen, section.name); });
        // Recorded before the section is planned, so a refused one still counts as named and
        // --prune does not remove it.
        named.push_back(section.name);
        // Serves as the message for a repeated name, for which PlanSection is not called. The
        // first section of that name keeps its step; the later one is refused.
        std::string problem = "line " + std::to_string(section.line) + ": the file names it twice";
        std::optional<PlannedStep> planned =
            twice ? std::nullopt : PlanSection(section, ini, command.scope, identity, problem);
        if (!planned) {
            std::cout.flush();
            std::cerr << "kestrine-dsn: refused " << Quoted(section.name) << ": " << problem << "\n";
            refused = true;
            continue;
        }
        plan.push_back(std::move(*planned));
    }
    if (command.prune) {
        for (const std::string& name : ini.SectionNames()) {
            // Sections of other drivers are passed over, so pruning touches only this driver's
            // data sources.
            if (!identity.IsThisDriver(ini.Value(name, "Driver").value_or(""))) continue;
            const bool kept = std::any_of(named.begin(), named.end(),
                                          [&](const std::string& seen) { return EqualsNoCase(seen, name); });
            // The odbc.ini may hold the same name more than once, perhaps in another case; one
            // removal is planned for it, not one per section.
            const bool planned = std::any_of(plan.begin(), plan.end(), [&](const PlannedStep& step) {
                return step.step == Step::Remove && EqualsNoCase(*step.request.name, name);
            });
            if (kept || planned) continue;
            PlannedStep removal;
            removal.step = Step::Remove;
            removal.request.verb = Verb::Remove;
            removal.request.scope = command.scope;
            removal.request.name = name;
            plan.push_back(std::move(removal));
        }
    }
    bool changed = false;
    bool failed = false;
    for (const PlannedStep& planned : plan) {
        if (planned.step != Step::Keep) {
            changed = true;
            // A failed request prints no result line and does not stop the later steps, so a run
            // can end with part of the plan carried out.
            if (!Submit(planned.request, SubmitReport::Quiet)) {
                failed = true;
                continue;
            }
        }
        std::cout << Line(planned) << "\n";
    }
    // Failure outranks change: one section changed and another refused gives kFailed, even with
    // --detailed-exitcode.
    if (refused || failed) return kFailed;
    return changed && command.detailedExitCode ? kChanged : kDone;
}

}  // namespace kstr::tools
