/*
 * Brings the stored data sources of one scope into line with a file of sections. The whole plan is
 * made first, from one snapshot of odbc.ini: PlanSection turns a section into an add, a change of
 * the differing keys, or nothing to do, and prune adds removals for this driver's data sources
 * that the file does not name. Only then are the steps submitted and printed, and a refused
 * section or failed request does not hold back the others. With check the plan is printed and
 * nothing is submitted.
 */
#include "dsn_apply.h"

#include "driver_identity.h"
#include "dsn_list.h"
#include "dsn_requests.h"
#include "exit_status.h"
#include "odbc_ini.h"
#include "text_rules.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace kstr::tools {
namespace {

enum class Step { Add, Change, Keep, Remove };

struct PlannedStep {
    Step step = Step::Keep;
    DsnRequest request;
    std::vector<std::string> changedKeys;  // for a change, in the file's order
};

std::string Quoted(const std::string& name) { return "\"" + PrintableText(name) + "\""; }

// KeyOf and ValueOf split at the first '=', so "DBQ=a=b" gives the key "DBQ" and the value "a=b".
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
    // A section that is stored but lists no keys is planned as an add, like a missing one.
    if (stored == nullptr || DataSourceKeys(ini, section.name).empty()) {
        planned.step = Step::Add;
        planned.request = std::move(*request);
        return planned;
    }
    // A section without a Driver key reads as "" here, which IsThisDriver rejects, so it is
    // refused like another driver's.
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
        // Compares addresses, not text: with "DBQ=a" and "dbq=b" the search from the end finds the
        // second, so the first is skipped. The attributes must stay in place during the loop,
        // which is why the differing pairs go to a vector of their own.
        if (&*later != &pair) continue;
        // When Value returns nothing, the comparison fails even against an empty string, so a key
        // that is not stored counts as a difference.
        if (ini.Value(section.name, key) == ValueOf(pair)) continue;
        differing.push_back(pair);
        planned.changedKeys.push_back(key);
    }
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
    std::string keys;
    for (const std::string& key : planned.changedKeys) keys += (keys.empty() ? "" : ", ") + key;
    return "changed " + name + " (" + keys + ")";
}

}  // namespace

int RunApply(const Command& command) {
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
        // Recorded before planning, so a section that is then refused still counts as named and
        // prune leaves its stored data source alone.
        named.push_back(section.name);
        // Holds for a repeated name, whose first section stays in the plan; PlanSection writes its
        // own reason when it refuses.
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
            if (!identity.IsThisDriver(ini.Value(name, "Driver").value_or(""))) continue;
            const bool kept = std::any_of(named.begin(), named.end(),
                                          [&](const std::string& seen) { return EqualsNoCase(seen, name); });
            // Should SectionNames give a name twice, in whatever case, one removal is planned.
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
            // Set under check too, so a run that submits nothing still returns kChanged when there
            // is something to do.
            changed = true;
            if (!command.check && !Submit(planned.request, SubmitReport::Quiet)) {
                failed = true;
                continue;
            }
        }
        std::cout << Line(planned) << "\n";
    }
    if (refused || failed) return kFailed;
    return changed ? kChanged : kDone;
}

}  // namespace kstr::tools
