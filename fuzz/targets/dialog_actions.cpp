// Scripted user actions on every dialog: the DSN Setup dialog that unixODBC's
// SQLConfigDataSource opens in the setup library's ConfigDSN for a parent window of the scripted
// front end, and from it the Options, Create Database and Add dialogs, in a private unixODBC
// world with the stand-in engine's data folder.
//
// Input: one byte choosing the request (add, add under a name, configure a stored user or system
// data source, add a system one), then steps until the input ends, each a byte choosing what the
// user does and the bytes it needs: typing into an edit box, clearing one, clicking a button,
// check box or radio button, choosing in a combo or list box, moving the focus, a mnemonic,
// Enter, Escape, answering the next message box, picking a folder, cancelling the browser or
// picking an item that has no path. Steps that meet no dialog that takes them, and dialogs that
// wait for input after the script ran out, are the front end's script failures and not findings.
// Paths typed or picked all lie in a private folder: a create makes folders and files there.
// Other boxes take any bytes; a name or database name that a create turns into a path is the
// engine's to keep inside its data folder.
//
// Checked after each request, besides the sanitizers:
//   - unless the DSN Setup dialog ended with OK, both odbc.ini files are byte for byte as they
//     were, and so they are when the request reports a failure;
//   - the odbc.ini that the request is not about is byte for byte as it was;
//   - the catalogue is byte for byte as it was unless a Create Database dialog ended with OK.
#include "fuzz_check.h"
#include "stored_sources.h"
#include "installer_cache.h"
#include "odbc_sandbox.h"
#include "resources/resource.h"

#include <talwin/scripted_frontend.h>

#include <odbcinst.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using fuzzsupport::Check;
namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace {

using fuzzsupport::kSystemIni;
using fuzzsupport::kUserIni;

struct Request {
    WORD request;
    std::string_view attributes;  // closed by the two NULs a real caller gives
    bool system;
};
constexpr std::array<Request, 5> kRequests{{{ODBC_ADD_DSN, "\0\0"sv, false},
                                            {ODBC_ADD_DSN, "DSN=Fresh\0DBQ=DEMODATA\0\0"sv, false},
                                            {ODBC_CONFIG_DSN, "DSN=Kept\0\0"sv, false},
                                            {ODBC_CONFIG_SYS_DSN, "DSN=Shared\0\0"sv, true},
                                            {ODBC_ADD_SYS_DSN, "DSN=Everyone\0\0"sv, true}}};

// The controls of the four dialogs, by what a user does with them.
constexpr std::array<int, 5> kEditBoxes{IDC_DSN_NAME, IDC_DSN_DESCRIPTION, IDC_DATABASE_NAME, IDC_DICTIONARY,
                                        IDC_LOCATION};
constexpr std::array<int, 2> kPathBoxes{IDC_DICTIONARY, IDC_LOCATION};
constexpr std::array<int, 17> kButtons{IDOK,           IDCANCEL,         IDC_CREATE,         IDC_TEST,
                                       IDC_HELP_BUTTON, IDC_OPTIONS,      IDC_MODE_NORMAL,    IDC_MODE_ACCELERATED,
                                       IDC_MODE_READ_ONLY, IDC_MODE_EXCLUSIVE, IDC_OEM_ANSI, IDC_INTEGRITY,
                                       IDC_BOUND,      IDC_BROWSE_DICTIONARY, IDC_ADD_LOCATION, IDC_DELETE_LOCATION,
                                       IDC_BROWSE_LOCATION};
constexpr std::array<int, 3> kChoosers{IDC_DATABASE, IDC_SECURITY_POLICY, IDC_DATA_LOCATIONS};
constexpr std::array<int, 7> kAnswers{IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE};
constexpr std::size_t kMaxSteps = 64;

struct World {
    odbcenv::OdbcSandbox sandbox{"server=yes\n"};
    fs::path disk = sandbox.Root() / "disk";              // where typed and picked paths lie
    std::map<fs::path, std::string> dataFiles;            // the data folder as it began
};

World* TheWorld() {
    static World* world = [] {
        auto* w = new World;
        // The engine makes its catalogue on first use: one dialog cancelled at once, so that
        // the data folder kept holds it as every later request finds it.
        {
            talwin::ScriptedFrontEnd user;
            user.OnFailure([](const std::string&) {});
            user.Click(IDCANCEL);
            SQLConfigDataSource(user.ParentWindow(), ODBC_ADD_DSN, odbcenv::kDriver, "\0");
        }
        Check(fs::exists(w->sandbox.DataDir() / "catalogue.db"), "the engine made no catalogue");
        for (const auto& entry : fs::recursive_directory_iterator(w->sandbox.DataDir()))
            if (entry.is_regular_file()) w->dataFiles[entry.path()] = fuzzsupport::ReadBytes(entry.path());
        return w;
    }();
    return world;
}

// The data folder and the private disk as they began: a create changes both.
void ResetFolders(const World& world) {
    std::error_code ignored;
    fs::remove_all(world.sandbox.DataDir(), ignored);
    for (const auto& [path, bytes] : world.dataFiles) {
        fs::create_directories(path.parent_path());
        fuzzsupport::WriteBytes(path, bytes);
    }
    fs::remove_all(world.disk, ignored);
    fs::create_directories(world.disk / "existing");
    fuzzsupport::WriteBytes(world.disk / "file", "not a folder");
}

std::string PathOf(const World& world, std::uint8_t choice) {
    static constexpr std::array<const char*, 5> kNames{"existing", "missing", "file", "", "existing/deeper"};
    return (world.disk / kNames[choice % kNames.size()]).string();
}

// A path under the private disk with a name of the fuzzer's: no "/" in it, nor the "\\" that the
// engine reads as one, so no ".." leaves it.
std::string TypedPath(const World& world, std::string_view name) {
    std::string path = (world.disk / "d").string();
    for (char c : name) path.push_back(c == '/' || c == '\\' ? '_' : c);
    return path;
}

template <std::size_t N>
int OneOf(const std::array<int, N>& choices, std::uint8_t byte) {
    return choices[byte % N];
}

void ScriptSteps(talwin::ScriptedFrontEnd& user, fuzzsupport::Input& input, const World& world) {
    for (std::size_t step = 0; step < kMaxSteps && input.Left() > 0; ++step) {
        switch (input.Byte() % 13) {
        case 0: {
            const int box = OneOf(kEditBoxes, input.Byte());
            const std::string_view text = input.Take(input.Byte() % 48);
            const bool path = box == kPathBoxes[0] || box == kPathBoxes[1];
            user.Type(box, path ? TypedPath(world, text) : std::string(text));
            break;
        }
        case 1: user.Clear(OneOf(kEditBoxes, input.Byte())); break;
        case 2: user.Click(OneOf(kButtons, input.Byte())); break;
        case 3: user.ChooseIndex(OneOf(kChoosers, input.Byte()), static_cast<int>(input.Byte() % 8) - 1); break;
        case 4: {
            const int box = OneOf(kChoosers, input.Byte());
            const std::uint8_t which = input.Byte();
            if (which % 3 == 0) user.Choose(box, "DEMODATA");
            else if (which % 3 == 1) user.Choose(box, PathOf(world, which / 3));
            else user.Choose(box, std::string(input.Take(input.Byte() % 24)));
            break;
        }
        case 5: user.Focus(OneOf(kButtons, input.Byte())); break;
        case 6: user.PressMnemonic(static_cast<char>(input.Byte())); break;
        case 7: user.PressEnter(); break;
        case 8: user.PressEscape(); break;
        case 9: user.AnswerMessageBox(OneOf(kAnswers, input.Byte())); break;
        case 10: user.PickFolder(PathOf(world, input.Byte())); break;
        case 11: user.CancelBrowser(); break;
        default: user.PickItemWithoutPath(input.Byte()); break;
        }
    }
}

bool EndedWithOk(const talwin::ScriptedFrontEnd& user, int templateId) {
    for (const auto& entry : user.Transcript())
        if (entry.kind == talwin::TranscriptEntry::Kind::DialogEnded && entry.cursorId == templateId &&
            entry.answer == IDOK)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* library : {"libtalsetup.so", "libtalsvcmg.so", "libtalupi.so", "libtaleng.so"})
        fuzzsupport::PinLibrary(library);
    TheWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = *TheWorld();
    fuzzsupport::Input input(data, size);
    const Request& request = kRequests[input.Byte() % kRequests.size()];
    const std::string attributes(request.attributes);

    const auto& sandbox = world.sandbox;
    fuzzsupport::WriteBytes(sandbox.UserIni(), kUserIni);
    fuzzsupport::WriteBytes(sandbox.SystemIni(), kSystemIni);
    fuzzsupport::ForgetInstallerCache(sandbox.Root() / "forget.ini");
    ResetFolders(world);
    const fs::path catalogue = sandbox.DataDir() / "catalogue.db";
    const std::string catalogueBefore = fuzzsupport::ReadBytes(catalogue);

    bool setupOk = false, created = false;
    BOOL stored = FALSE;
    {
        talwin::ScriptedFrontEnd user;
        user.OnFailure([](const std::string&) {});  // the script's own failures are expected
        ScriptSteps(user, input, world);
        stored = SQLConfigDataSource(user.ParentWindow(), request.request, odbcenv::kDriver, attributes.c_str());
        // FUZZ_DIALOG_TRACE=1 shows what an input did, for reading a finding or a seed.
        if (std::getenv("FUZZ_DIALOG_TRACE") != nullptr)
            for (const auto& line : user.TranscriptLines()) std::fprintf(stderr, "%s\n", line.c_str());
        setupOk = EndedWithOk(user, IDD_DSN_SETUP);
        created = EndedWithOk(user, IDD_CREATE_DATABASE);
    }

    const std::string userAfter = fuzzsupport::ReadBytes(sandbox.UserIni());
    const std::string systemAfter = fuzzsupport::ReadBytes(sandbox.SystemIni());
    if (!setupOk || !stored)
        Check(userAfter == kUserIni && systemAfter == kSystemIni,
              setupOk ? "a failed request changed odbc.ini" : "odbc.ini changed without the Setup dialog's OK");
    Check((request.system ? userAfter : systemAfter) == (request.system ? kUserIni : kSystemIni),
          "the odbc.ini the request is not about changed");
    if (!created)
        Check(fuzzsupport::ReadBytes(catalogue) == catalogueBefore, "the catalogue changed without a create ");
    return 0;
}
