// odbc.ini as the library finds it, written by anyone: a silent request through unixODBC's
// SQLConfigDataSource on the data source "Kept" of a user's odbc.ini that holds the fuzzer's
// bytes. The library reads it back through the installer (a configure keeps what it is not
// given, every store reads the Driver key back), so its keys, values and shape are outside
// input.
//
// Input: one byte choosing the request (configure with a new description, add on DEMODATA,
// remove), then the bytes of the user's odbc.ini. The file is first rewritten once by unixODBC
// itself, so that what follows compares the library's work and not unixODBC's way of writing.
// Checked, on the file as unixODBC left it (read here, since unixODBC's own list of a section's
// keys ends at a key without a name):
//   - a refused request wrote nothing;
//   - the sections but [Kept] are the same, in the same order, with the same keys and values;
//   - a removal leaves no [Kept]; an add leaves exactly the keys of a new data source; a
//     configure leaves [Kept] with the new description, the client driver, and every other key
//     it held with its value.
#include "fuzz_check.h"
#include "ini_shape.h"
#include "installer_cache.h"
#include "odbc_sandbox.h"

#include <talwin/scripted_frontend.h>

#include <odbcinst.h>
#include <strings.h>

#include <cctype>
#include <map>
#include <string>

using fuzzsupport::Check;
using InstallerSection = std::vector<std::pair<std::string, std::string>>;
using InstallerView = std::vector<std::pair<std::string, InstallerSection>>;

namespace {

constexpr const char* kName = "Kept";

// The sections of the file, in order, each with its keys and values.
InstallerView ReadView(const std::string& text) {
    InstallerView view;
    for (const auto& section : fuzzsupport::ReadIniShape(text).sections) view.emplace_back(section.name, section.keys);
    return view;
}

const InstallerSection* FindSection(const InstallerView& view, const std::string& name) {
    for (const auto& [section, keys] : view)
        if (strcasecmp(section.c_str(), name.c_str()) == 0) return &keys;
    return nullptr;
}

odbcenv::OdbcSandbox& TheSandbox() {
    static auto* sandbox = new odbcenv::OdbcSandbox("server=yes\n");
    return *sandbox;
}

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::map<std::string, std::string> Keys(const InstallerSection& section) {
    std::map<std::string, std::string> keys;
    for (const auto& [key, value] : section) keys.emplace(Lowered(key), value);  // the first of a name, as unixODBC reads
    return keys;
}

bool IsKept(const std::string& section) { return strcasecmp(section.c_str(), kName) == 0; }

std::size_t CountKept(const InstallerView& view) {
    std::size_t count = 0;
    for (const auto& [section, keys] : view) count += IsKept(section) ? 1 : 0;
    return count;
}

// The other sections, in their order, with their keys and values.
InstallerView Others(const InstallerView& view) {
    InstallerView others;
    for (const auto& entry : view)
        if (!IsKept(entry.first)) others.push_back(entry);
    return others;
}

// The longest line unixODBC's reading of an ini file keeps whole.
constexpr std::size_t kInstallerLineLimit = 999;

bool HasLineLongerThan(std::string_view text, std::size_t limit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end - start > limit) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheSandbox();
    for (const char* library : {"libtalsetup.so", "libtalsvcmg.so", "libtalupi.so", "libtaleng.so"})
        fuzzsupport::PinLibrary(library);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::Input input(data, size);
    const int choice = input.Byte() % 3;
    auto& sandbox = TheSandbox();
    fuzzsupport::WriteBytes(sandbox.UserIni(), input.Rest());
    fuzzsupport::ForgetInstallerCache(sandbox.Root() / "forget.ini");
    fuzzsupport::NormaliseThroughInstaller();
    const std::string fileBefore = fuzzsupport::ReadBytes(sandbox.UserIni());
    // A section without a name is one that unixODBC's own list of sections cannot tell apart
    // from the list's end (two of them, and it answers none at all): nothing to compare with.
    if (fileBefore.rfind("[]\n", 0) == 0 || fileBefore.find("\n[]\n") != std::string::npos) return 0;
    // unixODBC reads a line of at most 1,000 characters: a longer one is split anew by each of its
    // writes, ours or its own, so such a file has no stable state to compare with.
    if (HasLineLongerThan(fileBefore, kInstallerLineLimit)) return 0;
    const InstallerView before = ReadView(fileBefore);

    const WORD request = choice == 0 ? ODBC_CONFIG_DSN : choice == 1 ? ODBC_ADD_DSN : ODBC_REMOVE_DSN;
    const std::string attributes = choice == 0 ? odbcenv::Attributes({"DSN=Kept", "Description=New one"})
                                   : choice == 1 ? odbcenv::Attributes({"DSN=Kept", "DBQ=DEMODATA"})
                                                 : odbcenv::Attributes({"DSN=Kept"});
    BOOL stored = FALSE;
    {
        talwin::ScriptedFrontEnd frontEnd;
        stored = SQLConfigDataSource(nullptr, request, odbcenv::kDriver, attributes.c_str());
    }
    if (!stored) {
        Check(fuzzsupport::ReadBytes(sandbox.UserIni()) == fileBefore, "a refused request changed odbc.ini");
        return 0;
    }

    const InstallerView after = ReadView(fuzzsupport::ReadBytes(sandbox.UserIni()));
    Check(Others(after) == Others(before), "a section other than [Kept] changed, appeared or vanished");
    // A file that held [Kept] twice (another tool's doing) keeps two: unixODBC replaces one.
    if (CountKept(before) > 1) return 0;
    Check(CountKept(after) == (request == ODBC_REMOVE_DSN ? 0u : 1u), "[Kept] is not there exactly as often as asked");
    if (request == ODBC_REMOVE_DSN) {
        Check(FindSection(after, kName) == nullptr, "the removed data source is still there");
        return 0;
    }
    const auto* kept = FindSection(after, kName);
    Check(kept != nullptr, "the data source stored is not there");
    auto keys = Keys(*kept);
    Check(keys["driver"] == testenv::BuildLibDir() + "/libtalclidr.so", "the Driver key does not name the client driver");
    if (request == ODBC_ADD_DSN) {
        const std::map<std::string, std::string> fresh{{"driver", keys["driver"]}, {"description", odbcenv::kDriver},
                                                       {"dbq", "DEMODATA"},        {"openmode", "0"},
                                                       {"translationdll", ""},     {"translationoption", ""}};
        Check(keys == fresh, "the data source added holds other keys than a new one");
        return 0;
    }
    Check(keys["description"] == "New one", "the description given is not stored");
    const auto* was = FindSection(before, kName);
    if (was == nullptr) return 0;
    for (const auto& [key, value] : Keys(*was)) {
        if (key == "driver" || key == "description") continue;
        Check(keys.count(key) == 1 && keys[key] == value, "the configure lost or changed the key " + key);
    }
    return 0;
}
