// The terminal front end's key and mouse handling: every key the terminal would read goes to
// the front end's own dialog key handler (HandleDialogKey, with its line editing of edit boxes,
// list carets, drop-down lists and mnemonics), as its WaitForInput hands it over, on the
// library's real dialogs: the DSN Setup dialog that SQLConfigDataSource opens for a parent
// window, and the Options, Create Database and Add dialogs that keys reach from it, in a private
// unixODBC world. No terminal is needed: the seam is the one WaitForInput uses after ReadKey.
//
// Input: one byte choosing the request, then keys until the input ends: characters (printable,
// wide, Tab, Enter, Esc, Backspace, with or without Alt), ncurses key codes, mouse clicks and
// wheel turns at cells in and around the top dialog; a message box takes the button a byte
// chooses, the folder browser a private folder or nothing. Typed text holds no "/" (nor the "\\"
// that the engine reads as one) and the process works in a private folder, so that any path a
// create meets lies there.
// A line of text is also fed straight to the line editor with a limit of the input's choosing.
//
// Checked after every key: the top dialog's view has at most one control with the focus, and
// it is one of the dialog's own; every edit box holds no more than its limit; the front end's
// own state stays inside what it describes (an edit box's caret and scroll position within its
// text once redrawn, an open drop-down list a combo box of the dialog, its highlight an entry).
// A list's first row shown may run past its entries between keys (a wheel turn moves it
// freely): the redraw bounds it before anything uses it, so it is not checked here.
#include "curses.h"
#include "dialog_keys.h"
#include "dialog_layout.h"
#include "dialog_state.h"
#include "line_editing.h"

#include "fuzz_check.h"
#include "installer_cache.h"
#include "odbc_sandbox.h"

#include <talwin/scripted_frontend.h>
#include <talwin/window_view.h>

#include <odbcinst.h>

#include <unistd.h>

#include <array>
#include <clocale>
#include <filesystem>
#include <map>
#include <string>

using fuzzsupport::Check;
namespace fs = std::filesystem;
using talterm::Key;
using namespace std::string_view_literals;

namespace {

constexpr const char* kUserIni =
    "[Kept]\n"
    "Driver=Kestrine ODBC Engine Interface\n"
    "Description=Old one\n"
    "DBQ=DEMODATA\n"
    "OpenMode=-4\n";

constexpr std::array<std::pair<WORD, std::string_view>, 3> kRequests{
    {{ODBC_ADD_DSN, "\0\0"sv}, {ODBC_CONFIG_DSN, "DSN=Kept\0\0"sv}, {ODBC_ADD_DSN, "DSN=Fresh\0DBQ=DEMODATA\0\0"sv}}};

constexpr std::array<int, 20> kCodes{KEY_UP,    KEY_DOWN,  KEY_LEFT,  KEY_RIGHT, KEY_HOME, KEY_END,  KEY_BACKSPACE,
                                     KEY_DC,    KEY_IC,    KEY_BTAB,  KEY_ENTER, KEY_F(1), KEY_NPAGE, KEY_PPAGE,
                                     KEY_SLEFT, KEY_SRIGHT, KEY_F(4), KEY_MOUSE, KEY_RESIZE, 0};
constexpr std::array<wchar_t, 8> kControlChars{L'\t', L'\r', L'\n', 27, 127, 8, L' ', L'&'};
constexpr std::size_t kMaxKeys = 200;

struct World {
    odbcenv::OdbcSandbox sandbox{"server=yes\n"};
    fs::path work = sandbox.Root() / "work";
};

World* TheWorld() {
    static World* world = [] {
        auto* w = new World;
        fs::create_directories(w->work);
        return w;
    }();
    return world;
}

Key NextKey(fuzzsupport::Input& input, const talwin::view::DialogView& dialog) {
    Key key;
    const std::uint8_t kind = input.Byte();
    switch (kind % 8) {
    case 0: case 1: case 2: {
        key.kind = Key::Kind::Char;
        const std::uint8_t c = input.Byte();
        key.character = c >= 0x20 && c < 0x7F ? static_cast<wchar_t>(c) : kControlChars[c % kControlChars.size()];
        break;
    }
    case 3: case 4:
        key.kind = Key::Kind::Code;
        key.code = kCodes[input.Byte() % kCodes.size()];
        break;
    case 5: {
        key.kind = Key::Kind::Mouse;
        // Mostly inside the dialog, now and then around it.
        const int width = dialog.cells.right - dialog.cells.left + 4, height = dialog.cells.bottom - dialog.cells.top + 4;
        key.x = dialog.cells.left - 2 + input.Byte() % (width > 0 ? width : 1);
        key.y = dialog.cells.top - 2 + input.Byte() % (height > 0 ? height : 1);
        const std::uint8_t wheel = input.Byte() % 4;
        key.wheel = wheel == 1 ? -1 : wheel == 2 ? 1 : 0;
        break;
    }
    case 6:
        key.kind = Key::Kind::Char;
        key.character = static_cast<wchar_t>(input.Word() % 0x3000);  // Latin, Greek, CJK punctuation...
        break;
    default:
        key.kind = Key::Kind::Char;
        key.character = static_cast<wchar_t>('a' + input.Byte() % 26);
        break;
    }
    key.alt = (kind & 0x80) != 0 && key.kind != Key::Kind::Mouse;
    if (key.kind == Key::Kind::Char && (key.character == L'/' || key.character == L'\\')) key.character = L'_';
    return key;
}

void CheckLine(const talterm::LineState& line, const char* what) {
    Check(line.caret >= 0 && line.caret <= static_cast<int>(line.text.size()), std::string(what) + ": a caret outside the text");
    Check(line.scroll >= 0 && line.scroll <= static_cast<int>(line.text.size()), std::string(what) + ": scrolled outside the text");
}

// What the front end's redraw before every key does to its own state: each edit box's line
// brought up to date with the box and scrolled to its caret, as the painter leaves it.
void AsRedrawn(const talwin::view::DialogView& dialog, talterm::DialogState& state) {
    const talterm::DialogLayout layout(dialog);
    for (const auto& control : dialog.controls) {
        if (control.kind != talwin::view::ControlKind::Edit || !control.visible) continue;
        talterm::ScrollLineToCaret(state.Edit(control), control.cells.right - layout.Of(control).fieldLeft - 2);
    }
}

void CheckConsistent(const talwin::view::DialogView& dialog, talterm::DialogState& state) {
    int focused = 0;
    for (const auto& control : dialog.controls) {
        if (control.focused) ++focused;
        if (control.kind == talwin::view::ControlKind::Edit && control.textLimit > 0)
            Check(control.text.size() <= static_cast<std::size_t>(control.textLimit), "an edit box holds more than its limit");
        if (control.kind == talwin::view::ControlKind::ComboBox)
            Check(control.currentSelection >= -1 && control.currentSelection < static_cast<int>(control.entries.size()),
                  "a combo box selects no entry of its own");
    }
    Check(focused <= 1, "more than one control has the focus");
    AsRedrawn(dialog, state);
    for (const auto& control : dialog.controls)
        if (control.kind == talwin::view::ControlKind::Edit && control.visible) CheckLine(state.Edit(control), "an edit box");
    if (dialog.focus != nullptr) {
        bool own = false;
        for (const auto& control : dialog.controls) own = own || control.handle == dialog.focus;
        Check(own, "the focus is on no control of the dialog");
    }
    if (state.dropDown.combo != nullptr) {
        const talwin::view::ControlView* combo = nullptr;
        for (const auto& control : dialog.controls)
            if (control.handle == state.dropDown.combo) combo = &control;
        Check(combo != nullptr && combo->kind == talwin::view::ControlKind::ComboBox,
              "the open drop-down list is no combo box of the dialog");
        Check(state.dropDown.highlight >= 0 &&
                  (combo->entries.empty() || state.dropDown.highlight < static_cast<int>(combo->entries.size())),
              "the drop-down list highlights no entry");
    }
}

// The terminal front end's WaitForInput without the terminal: the keys are the fuzzer's.
class FuzzedKeys final : public talwin::ScriptedFrontEnd {
public:
    explicit FuzzedKeys(fuzzsupport::Input& input) : input_(input) {
        OnFailure([](const std::string&) {});
    }

    bool WaitForInput(HWND dialog) override {
        if (input_.Left() == 0 || ++keys_ > kMaxKeys) return false;
        auto view = talwin::view::Dialog(dialog);
        if (!view) return true;
        const Key key = NextKey(input_, *view);
        if (key.kind == Key::Kind::Resize) return true;
        auto& state = states_[dialog];
        AsRedrawn(*view, state);
        talterm::HandleDialogKey(*view, state, key);
        if (auto after = talwin::view::Dialog(dialog)) CheckConsistent(*after, state);
        return true;
    }

    int ShowMessageBox(const talwin::MessageBoxRequest& request) override {
        static constexpr std::array<int, 7> kAnswers{IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE};
        (void)request;
        return kAnswers[input_.Byte() % kAnswers.size()];
    }

    talwin::FolderBrowserAnswer BrowseForFolder(const talwin::FolderBrowserRequest&) override {
        talwin::FolderBrowserAnswer answer;
        if (input_.Byte() % 2 == 0) return answer;
        answer.kind = talwin::FolderBrowserAnswer::Kind::Folder;
        answer.path = (TheWorld()->work / "folder").string();
        return answer;
    }

private:
    fuzzsupport::Input& input_;
    std::size_t keys_ = 0;
    std::map<HWND, talterm::DialogState> states_;
};

void FeedLineEditor(std::string_view bytes) {
    talterm::LineState line;
    const int limit = bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes.front()) % 40;
    for (std::size_t i = 1; i + 1 < bytes.size(); i += 2) {
        Key key;
        if (bytes[i] & 1) {
            key.kind = Key::Kind::Code;
            key.code = kCodes[static_cast<std::uint8_t>(bytes[i + 1]) % kCodes.size()];
        } else {
            key.kind = Key::Kind::Char;
            key.character = static_cast<wchar_t>(static_cast<std::uint8_t>(bytes[i + 1]));
        }
        talterm::ApplyLineKey(line, key, limit);
        Check(line.caret >= 0 && line.caret <= static_cast<int>(line.text.size()), "the line editor: a caret outside the text");
        if (limit > 0) Check(line.text.size() <= static_cast<std::size_t>(limit), "the line editor typed past its limit");
        talterm::ScrollLineToCaret(line, 1 + static_cast<std::uint8_t>(bytes[i]) % 20);
        CheckLine(line, "the line editor after scrolling");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* library : {"libtalsetup.so", "libtalsvcmg.so", "libtalupi.so", "libtaleng.so"})
        fuzzsupport::PinLibrary(library);
    TheWorld();
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = *TheWorld();
    FeedLineEditor(std::string_view(reinterpret_cast<const char*>(data), size));

    fuzzsupport::Input input(data, size);
    const auto& [request, attributes] = kRequests[input.Byte() % kRequests.size()];
    fuzzsupport::WriteBytes(world.sandbox.UserIni(), kUserIni);
    fuzzsupport::ForgetInstallerCache(world.sandbox.Root() / "forget.ini");
    std::error_code ignored;
    fs::remove_all(world.work, ignored);
    fs::create_directories(world.work / "folder");
    // Whatever relative path a create meets lies in the private folder.
    Check(chdir(world.work.c_str()) == 0, "cannot work in the private folder");
    {
        FuzzedKeys keys(input);
        SQLConfigDataSource(keys.ParentWindow(), request, odbcenv::kDriver, std::string(attributes).c_str());
    }
    return 0;
}
