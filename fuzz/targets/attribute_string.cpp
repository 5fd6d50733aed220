// The attribute string of a silent request, through unixODBC's SQLConfigDataSource into the
// setup library's ConfigDSN, in a private unixODBC world (odbcinst.ini, the user's and the
// system odbc.ini, the engine's data folder) on the real installer and the stand-in engine.
//
// Input: one byte choosing the request (add, configure, remove; user or system), then the
// attribute list, closed by the two NULs a real caller gives. After each request:
//   - a refused request wrote nothing: both odbc.ini files are byte for byte as they were;
//   - the odbc.ini that the request is not about is byte for byte as it was;
//   - in the other, no section but the one the DSN pair names was touched, added or doubled,
//     and no line appeared that is neither a section nor a key: no value changed the file's
//     shape. The named section holds only keys the library writes or that were there before;
//   - the named section holds the values given (blanks at their ends aside, which the file
//     cannot keep), the defaults of a new data source, the client driver as its Driver, and
//     after a configure every key it held that the request did not give;
//   - no message box asked a question: there is nobody to answer one.
#include "fuzz_check.h"
#include "stored_sources.h"
#include "ini_shape.h"
#include "installer_cache.h"
#include "odbc_sandbox.h"

#include <talwin/scripted_frontend.h>

#include <odbcinst.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

using fuzzsupport::Check;
using fuzzsupport::IniName;
using fuzzsupport::IniShape;
using fuzzsupport::ReadIniShape;

namespace {

constexpr std::array<WORD, 6> kRequests{ODBC_ADD_DSN,     ODBC_CONFIG_DSN,     ODBC_REMOVE_DSN,
                                        ODBC_ADD_SYS_DSN, ODBC_CONFIG_SYS_DSN, ODBC_REMOVE_SYS_DSN};

using fuzzsupport::kSystemIni;
using fuzzsupport::kUserIni;

// The keys the library writes into a data source's section.
const std::set<std::string> kLibraryKeys{"driver",         "description",       "dbq",
                                         "openmode",       "translationdll",    "translationoption",
                                         "replicationsystem"};

struct World {
    odbcenv::OdbcSandbox sandbox{"server=yes\n"};
};

World* TheWorld() {
    static World* world = new World;  // lives as long as the process, as unixODBC's caches do
    return world;
}

std::string LowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The values the request gives, by keyword in lower case, as the attribute list is read: pairs
// up to the first that has no "=", the keyword taken as it stands, the last value of a keyword
// kept, cut to 512 bytes.
std::map<std::string, std::string> GivenValues(std::string_view list) {
    std::map<std::string, std::string> given;
    while (!list.empty() && list.front() != '\0') {
        std::string_view pair = list.substr(0, list.find('\0'));
        list.remove_prefix(pair.size() + 1 <= list.size() ? pair.size() + 1 : list.size());
        auto equals = pair.find('=');
        if (equals == std::string_view::npos) break;
        given[LowerAscii(pair.substr(0, equals))] = std::string(pair.substr(equals + 1, 512));
    }
    return given;
}

std::string Trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// A stored value holds what was given: cut at a character boundary when it was longer than 512
// bytes, and without the blanks at its ends, which the file cannot keep.
bool Holds(const std::string& stored, const std::string& given, bool anyCase) {
    auto same = [&](const std::string& a, const std::string& b) { return anyCase ? LowerAscii(a) == LowerAscii(b) : a == b; };
    if (same(stored, Trimmed(given))) return true;
    return given.size() == 512 && stored.size() + 4 > Trimmed(given).size() &&
           same(stored, Trimmed(given.substr(0, stored.size() + (given.size() - Trimmed(given).size()))));
}

const fuzzsupport::IniSection* OnlySection(const IniShape& shape, const std::string& name) {
    auto found = fuzzsupport::SectionsNamed(shape, name);
    return found.size() == 1 ? found.front() : nullptr;
}

std::optional<std::string> Value(const fuzzsupport::IniSection& section, std::string_view key) {
    for (const auto& [name, value] : section.keys)
        if (IniName(name) == key) return value;
    return std::nullopt;
}

// The named section after an add or a configure: the values given, the defaults of a new data
// source, the client driver, and on a configure every key that was there and was not given.
void CheckStoredValues(const IniShape& before, const IniShape& after, const std::string& named,
                       const std::map<std::string, std::string>& given, bool added) {
    const auto* section = OnlySection(after, named);
    if (section == nullptr) return;  // reported by the shape check
    Check(Value(*section, "driver") == testenv::BuildLibDir() + "/libtalclidr.so",
          "the Driver key does not name the client driver");
    for (const auto& [key, value] : given) {
        if (kLibraryKeys.count(key) == 0 || key == "driver") continue;
        const auto stored = Value(*section, key);
        Check(stored && Holds(*stored, value, key == "dbq"), "the value given for " + key + " is not what is stored");
    }
    if (added) {
        const std::map<std::string, std::string> defaults{
            {"openmode", "0"}, {"description", odbcenv::kDriver}, {"translationdll", ""}, {"translationoption", ""}};
        for (const auto& [key, value] : defaults)
            if (given.count(key) == 0) Check(Value(*section, key) == value, "a new data source lacks the default " + key);
        return;
    }
    const auto* was = OnlySection(before, named);
    if (was == nullptr) return;
    for (const auto& [key, value] : was->keys) {
        const std::string name = IniName(key);
        if (name == "driver" || given.count(name) == 1) continue;
        Check(Value(*section, name) == value, "a configure lost or changed the key " + name + " it was not given");
    }
}

void CheckOnlyNamedSectionChanged(const IniShape& before, const IniShape& after, const std::string& named,
                                  bool removed) {
    std::set<std::string> names;
    for (const auto& section : before.sections) names.insert(IniName(section.name));
    for (const auto& section : after.sections) names.insert(IniName(section.name));
    // unixODBC trims the name of a section it writes, but removes only the section of the name
    // it is given: a removal of "Kept " leaves [Kept] as it was.
    const std::string namedKey = removed ? LowerAscii(named) : IniName(named);
    for (const auto& name : names) {
        auto was = fuzzsupport::SectionsNamed(before, name);
        auto is = fuzzsupport::SectionsNamed(after, name);
        if (name != namedKey) {
            Check(was.size() == is.size(), "a section other than the named one appeared or vanished: [" + name + "]");
            for (std::size_t i = 0; i < was.size(); ++i)
                Check(fuzzsupport::SameKeys(*was[i], *is[i]), "a section other than the named one changed: [" + name + "]");
            continue;
        }
        if (removed) {
            Check(is.empty(), "the removed section is still there");
            continue;
        }
        Check(is.size() == 1, "the named section is not there exactly once");
        std::set<std::string> seen;
        for (const auto& [key, value] : is[0]->keys) {
            const std::string keyName = IniName(key);
            Check(seen.insert(keyName).second, "the named section holds a key twice: " + keyName);
            bool before = false;
            for (const auto* section : was)
                for (const auto& kept : section->keys) before = before || IniName(kept.first) == keyName;
            Check(kLibraryKeys.count(keyName) == 1 || before, "the named section holds a key nobody wrote: " + keyName);
        }
    }
    Check(after.strayLines.size() <= before.strayLines.size(), "a line that is neither a section nor a key appeared");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheWorld();
    // The library and the components it binds stay mapped: unixODBC unloads the setup library
    // after every request, and libFuzzer reads their coverage counters between requests.
    for (const char* library : {"libtalsetup.so", "libtalsvcmg.so", "libtalupi.so", "libtaleng.so"})
        fuzzsupport::PinLibrary(library);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::Input input(data, size);
    const WORD request = kRequests[input.Byte() % kRequests.size()];
    std::string attributes(input.Rest());
    attributes.append(2, '\0');

    const auto& sandbox = TheWorld()->sandbox;
    fuzzsupport::WriteBytes(sandbox.UserIni(), kUserIni);
    fuzzsupport::WriteBytes(sandbox.SystemIni(), kSystemIni);
    fuzzsupport::ForgetInstallerCache(sandbox.Root() / "forget.ini");

    BOOL stored = FALSE;
    {
        // Takes the boxes that only inform, which would otherwise go to standard error.
        talwin::ScriptedFrontEnd frontEnd;
        stored = SQLConfigDataSource(nullptr, request, odbcenv::kDriver, attributes.c_str());
        for (const auto& box : frontEnd.MessageBoxes())
            Check((box.flags & MB_TYPEMASK) == MB_OK, "a silent request asked a question: " + box.text);
    }

    const std::string userAfter = fuzzsupport::ReadBytes(sandbox.UserIni());
    const std::string systemAfter = fuzzsupport::ReadBytes(sandbox.SystemIni());
    if (!stored) {
        Check(userAfter == kUserIni && systemAfter == kSystemIni, "a refused request changed odbc.ini");
        return 0;
    }

    const bool system = request == ODBC_ADD_SYS_DSN || request == ODBC_CONFIG_SYS_DSN || request == ODBC_REMOVE_SYS_DSN;
    const bool removed = request == ODBC_REMOVE_DSN || request == ODBC_REMOVE_SYS_DSN;
    Check((system ? userAfter : systemAfter) == (system ? kUserIni : kSystemIni),
          "the odbc.ini the request is not about changed");

    const auto given = GivenValues(attributes);
    const auto named = given.count("dsn") == 1 ? std::optional<std::string>(given.at("dsn")) : std::nullopt;
    const std::string before = system ? kSystemIni : kUserIni;
    const std::string& after = system ? systemAfter : userAfter;
    if (!named) {
        Check(after == before, "a request that names no data source changed odbc.ini");
        return 0;
    }
    const IniShape shapeBefore = ReadIniShape(before), shapeAfter = ReadIniShape(after);
    CheckOnlyNamedSectionChanged(shapeBefore, shapeAfter, *named, removed);
    if (!removed) CheckStoredValues(shapeBefore, shapeAfter, *named, given, request == ODBC_ADD_DSN || request == ODBC_ADD_SYS_DSN);
    return 0;
}
