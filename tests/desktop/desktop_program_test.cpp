// The desktop program alone, as the host sees it: the test plays the host over the socket and a
// person through XTEST on a virtual display of its own.
#include "desktop_peer.h"
#include "run_needs.h"
#include "weston_display.h"
#include "x_input.h"
#include "xvfb_display.h"

#include <wire.h>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace desktoptest {
namespace {

namespace wire = talwin::wire;

constexpr std::uint64_t kDialog = 0x100;
constexpr std::uint64_t kEdit = 0x101, kLabel = 0x102, kCheck = 0x103, kNormal = 0x104, kReadOnly = 0x105, kList = 0x106,
                        kOk = 0x107, kCancel = 0x108;
// The edit box carries all three bits and the list box just 0x0001. The other controls get no code
// from ProbeDialog, which is why the arrow test moves the focus to the check box first.
constexpr std::uint32_t kWantsArrowsAndChars = 0x0001 | 0x0080 | 0x0008;

wire::Control MakeControl(std::uint64_t handle, wire::ControlKind kind, std::string text, wire::Rect units) {
    wire::Control control;
    control.handle = handle;
    control.kind = kind;
    control.id = static_cast<std::int32_t>(handle & 0xFF);
    control.text = std::move(text);
    control.units = units;
    control.tabStop = kind != wire::ControlKind::Static;
    return control;
}

// A dialog over the probe dialog, as Options is over DSN Setup.
wire::Dialog NestedDialog() {
    wire::Dialog dialog;
    dialog.handle = kDialog + 0x80;
    dialog.owner = kDialog;
    dialog.title = "Nested probe";
    dialog.cells = {14, 8, 44, 16};
    dialog.client = {14, 9, 44, 16};
    dialog.focus = kDialog + 0x81;
    dialog.enterButton = kDialog + 0x81;
    wire::Control ok;
    ok.handle = kDialog + 0x81;
    ok.kind = wire::ControlKind::DefaultPushButton;
    ok.text = "OK";
    ok.units = {10, 10, 60, 24};
    ok.tabStop = true;
    dialog.controls.push_back(ok);
    return dialog;
}

// A dialog with one control of each kind the templates use.
wire::Dialog ProbeDialog() {
    // Tests alter a fresh copy by position, so the order of the push_back calls counts: 0 edit
    // box, 1 label, 2 check box, 3 and 4 radio buttons, 5 list, 6 OK, 7 Cancel. A control put in
    // anywhere but at the end shifts those indexes.
    wire::Dialog dialog;
    dialog.handle = kDialog;
    dialog.title = "Probe dialog";
    dialog.cells = {10, 5, 60, 20};
    // 60 - 10 = 50 columns and 20 - 6 = 14 rows: ClicksGoToTheHost divides the window's size by
    // these two numbers, so the rectangle and the divisors have to change together.
    dialog.client = {10, 6, 60, 20};
    dialog.focus = kEdit;
    dialog.enterButton = kOk;
    auto edit = MakeControl(kEdit, wire::ControlKind::Edit, "", {60, 10, 160, 22});
    edit.textLimit = 8;
    edit.dialogCode = kWantsArrowsAndChars;
    edit.focused = true;
    dialog.controls.push_back(edit);
    dialog.controls.push_back(MakeControl(kLabel, wire::ControlKind::Static, "&Name:", {10, 12, 55, 20}));
    dialog.controls.push_back(MakeControl(kCheck, wire::ControlKind::CheckBox, "&Integrity", {10, 30, 100, 40}));
    auto normal = MakeControl(kNormal, wire::ControlKind::RadioButton, "N&ormal", {10, 45, 80, 55});
    normal.check = 1;
    dialog.controls.push_back(normal);
    dialog.controls.push_back(MakeControl(kReadOnly, wire::ControlKind::RadioButton, "&Read Only", {90, 45, 170, 55}));
    auto list = MakeControl(kList, wire::ControlKind::ListBox, "", {10, 60, 120, 100});
    list.entries = {"alpha", "beta", "gamma"};
    list.multipleSelection = true;
    list.dialogCode = 0x0001;
    dialog.controls.push_back(list);
    dialog.controls.push_back(MakeControl(kOk, wire::ControlKind::DefaultPushButton, "OK", {130, 60, 180, 74}));
    dialog.controls.push_back(MakeControl(kCancel, wire::ControlKind::PushButton, "Cancel", {130, 78, 180, 92}));
    return dialog;
}

class DesktopProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (DesktopProgram().empty())
            return testenv::SkipForWantOf("gtk", "talsetup-desktop was not built: GTK 3 (libgtk-3-dev) was not found");
        if (!XvfbDisplay::Installed())
            return testenv::SkipForWantOf("desktop", "Xvfb is not installed (scripts/install-deps.sh installs xvfb)");
        display_ = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display_->Running()) << display_->Problem();
        peer_ = std::make_unique<DesktopPeer>(DesktopProgram(), display_->Name().c_str());
        ASSERT_GT(peer_->Pid(), 0);
    }

    // Greets the program and shows the probe dialog; the dialog's window on the screen.
    ScreenWindow ShowProbe() {
        auto ready = peer_->Greet(static_cast<std::int32_t>(::getpid()));
        // The ASSERT macros need a void function, so this one goes on after a failure. Without a
        // window it returns an empty ScreenWindow, with input_ already set, and the calling test
        // runs on with that.
        EXPECT_TRUE(ready.has_value());
        if (ready) {
            EXPECT_GT(ready->desktopColumns, 40);
            EXPECT_GT(ready->desktopRows, 10);
        }
        peer_->Send(ProbeDialog());
        auto first = peer_->ReceiveOf<wire::FirstFrame>();
        EXPECT_TRUE(first.has_value()) << "no first frame";
        if (first) {
            EXPECT_EQ(first->dialog, kDialog);
        }
        input_ = std::make_unique<XInput>(display_->Name());
        auto window = input_->WaitForWindow("Probe dialog");
        EXPECT_TRUE(window.has_value());
        if (!window) return {};
        input_->Focus(*window);
        peer_->ClearSkipped();
        return *window;
    }

    // The next action, skipping nothing but focus changes where `skipFocus`.
    std::optional<wire::Action> NextAction(bool skipFocus = false) {
        // The five seconds start anew after each focus change that is skipped.
        while (auto action = peer_->ReceiveOf<wire::Action>(5s)) {
            if (skipFocus && action->kind == wire::ActionKind::Focus) continue;
            return action;
        }
        return std::nullopt;
    }

    // Destroyed from the last to the first: the input connection and the program go before the
    // display they are connected to.
    std::unique_ptr<XvfbDisplay> display_;
    std::unique_ptr<DesktopPeer> peer_;
    std::unique_ptr<XInput> input_;
};

// One key press and the action expected for it. key holds the lower-case letter of a mnemonic,
// with or without Shift, and 0 for the other actions.
struct KeyCase {
    const char* name;
    unsigned long keysym;
    std::vector<unsigned long> modifiers;
    wire::ActionKind kind;
    bool backwards;
    std::uint8_t key;
};

// Keys that move through a dialog belong to the host's dialog manager, not to GTK's focus chain.
TEST_F(DesktopProgramTest, DialogKeysGoToTheHostAsActions) {
    ShowProbe();
    const std::vector<KeyCase> cases = {
        {"Tab", XK_Tab, {}, wire::ActionKind::PressTab, false, 0},
        {"Shift+Tab", XK_Tab, {XK_Shift_L}, wire::ActionKind::PressTab, true, 0},
        {"Enter", XK_Return, {}, wire::ActionKind::PressEnter, false, 0},
        {"Esc", XK_Escape, {}, wire::ActionKind::PressEscape, false, 0},
        {"F1", XK_F1, {}, wire::ActionKind::PressHelp, false, 0},
        {"Alt+N", XK_n, {XK_Alt_L}, wire::ActionKind::PressMnemonic, false, 'n'},
        {"Alt+Shift+R", XK_r, {XK_Alt_L, XK_Shift_L}, wire::ActionKind::PressMnemonic, false, 'r'},
    };
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.name);
        input_->Key(row.keysym, row.modifiers);
        auto action = NextAction();
        ASSERT_TRUE(action.has_value());
        EXPECT_EQ(action->kind, row.kind);
        EXPECT_EQ(action->dialog, kDialog);
        EXPECT_EQ(action->backwards, row.backwards);
        EXPECT_EQ(action->key, row.key);
        peer_->Send(wire::Applied{action->sequence});
    }

    // With the focus on a check box, which leaves the arrows to the dialog, they move the focus.
    wire::Dialog moved = ProbeDialog();
    moved.focus = kCheck;
    moved.controls[0].focused = false;
    moved.controls[2].focused = true;
    peer_->Send(moved);
    std::this_thread::sleep_for(200ms);
    input_->Key(XK_Down);
    auto down = NextAction(true);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->kind, wire::ActionKind::PressArrow);
    EXPECT_FALSE(down->backwards);
    peer_->Send(wire::Applied{down->sequence});
    input_->Key(XK_Up);
    auto up = NextAction(true);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->kind, wire::ActionKind::PressArrow);
    EXPECT_TRUE(up->backwards);
    peer_->Send(wire::Applied{up->sequence});
    // A plain letter on a button is its mnemonic, as Alt+letter is.
    input_->Key(XK_i);
    auto letter = NextAction(true);
    ASSERT_TRUE(letter.has_value());
    EXPECT_EQ(letter->kind, wire::ActionKind::PressMnemonic);
    EXPECT_EQ(letter->key, 'i');
}

// A view that only enables a button or moves the default changes the widgets in place: the
// edit box keeps its text, its caret and the focus while the user types on.
TEST_F(DesktopProgramTest, ViewsUpdateTheWindowInPlace) {
    ShowProbe();
    input_->Type("a");
    auto first = NextAction(true);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->text, "a");
    wire::Dialog changed = ProbeDialog();
    // The view repeats what has been typed so far. The host's text replaces the box's, so the
    // empty text of the probe dialog would wipe out the "a".
    changed.controls[0].text = "a";
    constexpr std::uint32_t kDisabled = 0x08000000;
    changed.controls[6].enabled = false;
    changed.controls[6].style |= kDisabled;
    changed.controls[6].kind = wire::ControlKind::PushButton;
    changed.controls[7].kind = wire::ControlKind::DefaultPushButton;
    changed.controls[7].style |= 1;
    changed.enterButton = kCancel;
    changed.controls[2].check = 1;
    changed.controls[1].text = "N&ame:";
    peer_->Send(changed);
    std::this_thread::sleep_for(300ms);
    input_->Type("b");
    auto second = NextAction(true);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->kind, wire::ActionKind::EditText);
    // Three things show in this one string: "b" alone would mean that the text was lost, "ba" that
    // the caret went back to the start, and no action at all that the focus left the box.
    EXPECT_EQ(second->text, "ab");
}

// A letter typed right after Tab goes where the host puts the focus, not where it was.
TEST_F(DesktopProgramTest, KeysTypedAheadReachTheControlTheHostFocuses) {
    ShowProbe();
    wire::Dialog onCheck = ProbeDialog();
    onCheck.focus = kCheck;
    peer_->Send(onCheck);
    std::this_thread::sleep_for(300ms);
    input_->Key(XK_Tab);
    input_->Key(XK_a);
    auto tab = NextAction(true);
    ASSERT_TRUE(tab.has_value());
    EXPECT_EQ(tab->kind, wire::ActionKind::PressTab);
    // The host takes its time, then moves the focus to the edit box and says it is done.
    std::this_thread::sleep_for(100ms);
    peer_->Send(ProbeDialog());
    peer_->Send(wire::Applied{tab->sequence});
    auto typed = NextAction(true);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->kind, wire::ActionKind::EditText);
    EXPECT_EQ(typed->control, kEdit);
    EXPECT_EQ(typed->text, "a");
}

// Text, then a mnemonic, then a letter, all at full speed, while the host answers each action
// in turn: the views that answer the text (the focus still in the edit box) release nothing,
// and the letter is weighed only against the view the mnemonic brought (the focus on the check
// box, where a letter is a mnemonic too). Released on the first view, it would be typed into
// the edit box.
TEST_F(DesktopProgramTest, KeysTypedAfterTextWaitForTheViewOfTheKeyBeforeThem) {
    ShowProbe();
    input_->Type("ab");
    input_->Key(XK_i, {XK_Alt_L});
    input_->Key(XK_o);
    std::uint32_t previous = 0;
    std::vector<wire::Action> seen;
    while (auto action = NextAction(true)) {
        EXPECT_GT(action->sequence, previous) << "actions are numbered in the order they happened";
        previous = action->sequence;
        seen.push_back(*action);
        wire::Dialog view = ProbeDialog();
        if (action->kind == wire::ActionKind::EditText) view.controls[0].text = action->text;
        if (action->kind == wire::ActionKind::EditText) view.controls[0].focused = true;
        if (action->kind == wire::ActionKind::PressMnemonic) {
            view.controls[0].text = "ab";
            view.focus = kCheck;
            view.controls[0].focused = false;
            view.controls[2].focused = true;
        }
        peer_->Send(view);
        peer_->Send(wire::Applied{action->sequence});
        if (seen.size() == 4) break;
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].text, "a");
    EXPECT_EQ(seen[1].text, "ab");
    EXPECT_EQ(seen[2].kind, wire::ActionKind::PressMnemonic);
    EXPECT_EQ(seen[2].key, 'i');
    EXPECT_EQ(seen[3].kind, wire::ActionKind::PressMnemonic) << "the letter reached the edit box: " << seen[3].text;
    EXPECT_EQ(seen[3].key, 'o');
}

// A nested dialog belongs to the dialog it stands over, for the window manager too.
TEST_F(DesktopProgramTest, ANestedDialogIsTransientForItsOwner) {
    auto owner = ShowProbe();
    peer_->Send(NestedDialog());
    auto first = peer_->ReceiveOf<wire::FirstFrame>();
    ASSERT_TRUE(first.has_value());
    auto nested = input_->WaitForWindow("Nested probe");
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(input_->TransientFor(*nested), owner.id);
}

// Each change of an edit box sends its whole text; its limit counts bytes and stops typing.
TEST_F(DesktopProgramTest, TypingSendsTheWholeTextUpToTheLimit) {
    ShowProbe();
    input_->Type("ab");
    auto first = NextAction(true);
    auto second = NextAction(true);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->kind, wire::ActionKind::EditText);
    EXPECT_EQ(first->control, kEdit);
    EXPECT_EQ(first->text, "a");
    EXPECT_EQ(second->text, "ab");

    input_->WatchBells();
    input_->Type("cdefgh");
    EXPECT_FALSE(input_->WaitForBell(0.3)) << "a bell while the box had room";
    input_->Type("ijk");
    // The box stops with the bell, as a box that reports it is full does.
    EXPECT_TRUE(input_->WaitForBell()) << "no bell when the box was full";
    std::string last;
    while (auto action = peer_->ReceiveOf<wire::Action>(1500ms)) {
        if (action->kind == wire::ActionKind::EditText) last = action->text;
    }
    EXPECT_EQ(last, "abcdefgh");

    // The host's own text replaces the box's (a folder chosen with Browse, say).
    wire::Dialog changed = ProbeDialog();
    changed.controls[0].text = "/srv/db";
    peer_->Send(changed);
    std::this_thread::sleep_for(300ms);
    input_->Key(XK_BackSpace);
    auto edited = NextAction(true);
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(edited->text, "/srv/d");
}

// A click on a check box is the host's Click; the program changes no state of its own.
TEST_F(DesktopProgramTest, ClicksGoToTheHost) {
    ScreenWindow window = ShowProbe();
    // The client area is 50 cells across and 14 down: the base units follow from its size.
    double unitX = window.width / 50.0 / 4, unitY = window.height / 14.0 / 8;
    // A cell is 4 units wide and 8 high. In a window of 400 by 224 pixels a cell is 8 by 16, a
    // unit 2 by 2, and the point (30, 35) inside the check box lies 60 pixels right of the
    // window's corner and 70 below it.
    input_->Click(window.x + static_cast<int>(30 * unitX), window.y + static_cast<int>(35 * unitY));
    auto click = NextAction(true);
    ASSERT_TRUE(click.has_value());
    EXPECT_EQ(click->kind, wire::ActionKind::Click);
    EXPECT_EQ(click->control, kCheck);

    input_->Click(window.x + static_cast<int>(50 * unitX), window.y + static_cast<int>(75 * unitY));
    auto toggle = NextAction(true);
    ASSERT_TRUE(toggle.has_value());
    EXPECT_EQ(toggle->kind, wire::ActionKind::ToggleItem);
    EXPECT_EQ(toggle->control, kList);
    // Which entry lies 15 units below the list's top depends on the height of a row on the screen,
    // so any index from 0 up will do.
    EXPECT_GE(toggle->index, 0);

    input_->Click(window.x + static_cast<int>(155 * unitX), window.y + static_cast<int>(85 * unitY));
    auto cancel = NextAction(true);
    ASSERT_TRUE(cancel.has_value());
    EXPECT_EQ(cancel->kind, wire::ActionKind::Click);
    EXPECT_EQ(cancel->control, kCancel);
}

// flags picks the buttons and the default one; answer is the number of the button that key should
// press: 1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No.
struct BoxCase {
    const char* name;
    std::uint32_t flags;
    unsigned long key;
    int answer;
};

TEST_F(DesktopProgramTest, MessageBoxesAnswerWithTheButtonOfTheirFlags) {
    ShowProbe();
    // Esc answers with Cancel where the box has one and with OK where that is the only button. The
    // second Yes/No row adds 0x100 to the flags of the first, which makes No the default, and
    // Enter gives 7 instead of 6.
    const std::vector<BoxCase> cases = {
        {"OK, Enter", 0x40, XK_Return, 1},
        {"OK, Esc", 0x10, XK_Escape, 1},
        {"Yes/No, Enter", 0x24, XK_Return, 6},
        {"Yes/No second default, Enter", 0x124, XK_Return, 7},
        {"Yes/No/Cancel, Esc", 0x33, XK_Escape, 2},
        {"OK/Cancel, Esc", 0x11, XK_Escape, 2},
        {"Retry/Cancel, Enter", 0x05, XK_Return, 4},
    };
    std::uint32_t request = 0;
    for (const BoxCase& row : cases) {
        SCOPED_TRACE(row.name);
        wire::MessageBoxRequest box;
        box.request = ++request;
        box.owner = kDialog;
        box.text = std::string("A box: ") + row.name;
        box.caption = row.name;
        box.flags = row.flags;
        peer_->Send(box);
        auto window = input_->WaitForWindow(row.name);
        ASSERT_TRUE(window.has_value());
        input_->Focus(*window);
        input_->Key(row.key);
        auto answer = peer_->ReceiveOf<wire::MessageBoxAnswer>(5s);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->request, request);
        EXPECT_EQ(answer->button, row.answer);
        EXPECT_TRUE(input_->WaitForNoWindow(row.name));
    }

    // A question without Cancel is answered by a button only: Esc leaves it up.
    wire::MessageBoxRequest question;
    question.request = ++request;
    question.text = "Overwrite?";
    question.caption = "Question";
    question.flags = 0x24;
    peer_->Send(question);
    auto window = input_->WaitForWindow("Question");
    ASSERT_TRUE(window.has_value());
    input_->Focus(*window);
    input_->Key(XK_Escape);
    // Nothing is supposed to arrive, so the full 700 ms pass on each good run. Tab then moves from
    // Yes to No and Enter presses it, which also proves that the box is still up.
    EXPECT_FALSE(peer_->ReceiveOf<wire::MessageBoxAnswer>(700ms).has_value());
    input_->Key(XK_Tab);
    input_->Key(XK_Return);
    auto answer = peer_->ReceiveOf<wire::MessageBoxAnswer>(5s);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->button, 7);
}

TEST_F(DesktopProgramTest, TheFolderChooserAnswersWithTheFolderOrCancel) {
    ShowProbe();
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("desktop-chooser-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "inside");

    wire::FolderRequest request;
    request.request = 1;
    request.owner = kDialog;
    request.title = "Select directory name: ";
    // The chooser opens one level above the folder wanted, so an answer ending in "inside" comes
    // from the typed path and not from the start folder.
    request.startFolder = folder.string();
    peer_->Send(request);
    // FindWindow compares whole titles, so this also checks that the program takes the colon and
    // the space off the end of the title it was sent.
    auto window = input_->WaitForWindow("Select directory name");
    ASSERT_TRUE(window.has_value());
    input_->Focus(*window);
    std::this_thread::sleep_for(300ms);
    input_->Key(XK_Escape);
    auto cancelled = peer_->ReceiveOf<wire::FolderAnswer>(5s);
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_EQ(cancelled->request, 1u);
    EXPECT_FALSE(cancelled->chosen);

    request.request = 2;
    peer_->Send(request);
    window = input_->WaitForWindow("Select directory name");
    ASSERT_TRUE(window.has_value());
    // The location typed, then Select. On a loaded machine the chooser may take the first keys
    // before its location field is open: a chooser still up after a while is typed into again.
    std::optional<wire::FolderAnswer> chosen;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
        input_->Focus(*window);
        std::this_thread::sleep_for(300ms);
        // Ctrl+L opens GTK's location field and Ctrl+A selects whatever is in it, so that the path
        // typed next replaces the rest of an earlier attempt.
        input_->Key(XK_l, {XK_Control_L});
        std::this_thread::sleep_for(200ms);
        input_->Key(XK_a, {XK_Control_L});
        input_->Type((folder / "inside").string());
        std::this_thread::sleep_for(200ms);
        input_->Key(XK_Return);
        chosen = peer_->ReceiveOf<wire::FolderAnswer>(5s);
    }
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->request, 2u);
    EXPECT_TRUE(chosen->chosen);
    EXPECT_EQ(chosen->path, (folder / "inside").string());
    std::filesystem::remove_all(folder);
}

TEST_F(DesktopProgramTest, HelpShowsInAWindowOfItsOwn) {
    ShowProbe();
    wire::HelpTopic topic;
    topic.window = kDialog;
    topic.title = "Data source setup";
    topic.text = "Type a name.\n\nChoose a database.";
    topic.keys = "Tab moves on.";
    peer_->Send(topic);
    ASSERT_TRUE(input_->WaitForWindow("Data source setup - Help").has_value());
    // Help goes away in two ways: on the host's HelpQuit here, and by Esc further down, which the
    // program has to report with HelpClosed.
    peer_->Send(wire::HelpQuit{});
    EXPECT_TRUE(input_->WaitForNoWindow("Data source setup - Help"));

    // Closed by the user: the host is told.
    peer_->Send(topic);
    auto window = input_->WaitForWindow("Data source setup - Help");
    ASSERT_TRUE(window.has_value());
    input_->Focus(*window);
    input_->Key(XK_Escape);
    EXPECT_TRUE(peer_->ReceiveOf<wire::HelpClosed>(5s).has_value());
    // The dialog beside it works on.
    input_->Focus(*input_->WaitForWindow("Probe dialog"));
    input_->Key(XK_Tab);
    auto tab = NextAction(true);
    ASSERT_TRUE(tab.has_value());
    EXPECT_EQ(tab->kind, wire::ActionKind::PressTab);
}

TEST_F(DesktopProgramTest, ClosingTheWindowIsEscapeAndDialogClosedTakesItAway) {
    ShowProbe();
    peer_->Send(wire::Cursor{32514});
    // DialogClosed is for the window alone; the program itself is ended by Quit, with status 0.
    peer_->Send(wire::DialogClosed{kDialog, 2});
    EXPECT_TRUE(input_->WaitForNoWindow("Probe dialog"));
    peer_->Send(wire::Quit{});
    EXPECT_EQ(peer_->WaitForExit(), "exit 0");
}

TEST_F(DesktopProgramTest, TheEndOfTheStreamEndsTheProgram) {
    ShowProbe();
    // The stream ends between two frames here, which counts as a normal end. The last of the
    // MalformedCases ends it inside a frame and expects status 2.
    peer_->CloseSocket();
    EXPECT_EQ(peer_->WaitForExit(), "exit 0");
}

// Builds a frame by hand: four length bytes, lowest first, then the payload. The length leaves out
// its own four bytes, so {0xEE} becomes 01 00 00 00 EE and a payload of 300 bytes starts with 2C
// 01 00 00.
std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& payload) {
    auto length = static_cast<std::uint32_t>(payload.size());
    std::vector<std::uint8_t> frame;
    frame.reserve(payload.size() + 4);
    for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<std::uint8_t>(length >> shift));
    for (std::uint8_t byte : payload) frame.push_back(byte);
    return frame;
}

// greet tells whether the handshake comes before the bytes, so a row can test the first message or
// a later one.
struct MalformedCase {
    const char* name;
    bool greet;
    std::vector<std::uint8_t> bytes;
    bool closeAfter;
};

std::vector<MalformedCase> MalformedCases() {
    std::vector<std::uint8_t> dialog = wire::EncodeFrame(wire::HostMessage{ProbeDialog()});
    // Drops the four length bytes and keeps the first half of the payload: a frame of 204 bytes
    // leaves 100 of 200. Frame then gives it a length that fits, so the framing is right and only
    // the dialog inside ends too soon.
    std::vector<std::uint8_t> cutPayload(dialog.begin() + 4, dialog.begin() + 4 + (dialog.size() - 4) / 2);
    wire::Hello wrongVersion;
    wrongVersion.version = wire::kProtocolVersion + 1;
    // The raw rows are length bytes, lowest first: ff ff ff 7f announces 2147483647 bytes, and
    // {40, 0} is half of a length, with the stream closed before the rest.
    return {
        {"a message before hello", false, wire::EncodeFrame(wire::HostMessage{wire::Cursor{32514}}), false},
        {"hello twice", true, wire::EncodeFrame(wire::HostMessage{wire::Hello{}}), false},
        {"another version", false, wire::EncodeFrame(wire::HostMessage{wrongVersion}), false},
        {"an empty frame", true, {0, 0, 0, 0}, false},
        {"a frame beyond the limit", true, {0xff, 0xff, 0xff, 0x7f}, false},
        {"an unknown type", true, Frame({0xEE}), false},
        {"a program's message sent to the program", true, wire::EncodeFrame(wire::ProgramMessage{wire::Ready{}}), false},
        {"a dialog cut short", true, Frame(cutPayload), false},
        {"the stream ends inside a frame", true, {40, 0}, true},
    };
}

// Whatever arrives malformed ends the program with a failing status, never with a signal.
TEST_F(DesktopProgramTest, MalformedMessagesEndTheProgramWithAFailure) {
    // Each row ends the program it talks to, so the fixture's own is dropped and a new one is
    // started per row on the same display.
    peer_.reset();
    for (const MalformedCase& row : MalformedCases()) {
        SCOPED_TRACE(row.name);
        DesktopPeer peer(DesktopProgram(), display_->Name().c_str());
        if (row.greet) {
            ASSERT_TRUE(peer.Greet().has_value());
        }
        peer.SendBytes(row.bytes);
        if (row.closeAfter) peer.CloseSocket();
        EXPECT_EQ(peer.WaitForExit(), "exit 2");
    }
}

TEST_F(DesktopProgramTest, WithoutADisplayOrASocketTheProgramSaysWhyAndFails) {
    peer_.reset();
    DesktopPeer noDisplay(DesktopProgram(), nullptr);
    EXPECT_EQ(noDisplay.WaitForExit(), "exit 3");

    // Forked by hand so that the child can close the socket's descriptor before the program
    // starts. Status 127 stands for an exec that failed and so can't be mistaken for the expected
    // 2.
    pid_t child = ::fork();
    if (child == 0) {
        ::close(talwin::wire::kProgramSocketFd);
        ::execl(DesktopProgram().c_str(), "talsetup-desktop", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

bool ProcessGone(pid_t pid) {
    // The state is the field after the name in brackets: "4242 (a b) Z 1" has Z two characters
    // behind the bracket. The name may hold brackets itself, hence the search from the end. No
    // stat line means that the process is gone; a line that can't be parsed counts as still
    // running.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    auto close = line.rfind(')');
    // A zombie has ended, whoever is left to reap it.
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// The host killed while a dialog is up: the program goes too, though its socket is still open.
TEST_F(DesktopProgramTest, TheProgramEndsWithItsHost) {
    peer_.reset();
    int pair[2];
    // With SOCK_CLOEXEC both ends vanish from the program when it is executed, except for the copy
    // made by dup2, which doesn't inherit the flag. The program therefore doesn't hold the host's
    // end itself.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // The program is the test's grandchild, and only the process between them learns its id from
    // fork; the pipe brings it back.
    int pids[2];
    ASSERT_EQ(::pipe(pids), 0);
    pid_t host = ::fork();
    if (host == 0) {
        pid_t program = ::fork();
        if (program == 0) {
            ::dup2(pair[1], talwin::wire::kProgramSocketFd);
            ::setenv("DISPLAY", display_->Name().c_str(), 1);
            ::setenv("NO_AT_BRIDGE", "1", 1);
            ::execl(DesktopProgram().c_str(), "talsetup-desktop", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::write(pids[1], &program, sizeof program);
        ::pause();
        ::_exit(0);
    }
    ::close(pair[1]);
    pid_t program = 0;
    ASSERT_EQ(::read(pids[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
    // The test keeps the host's end of the socket: only the host's death can end the program.
    std::vector<std::uint8_t> hello = wire::EncodeFrame(wire::HostMessage{wire::Hello{}});
    // MSG_NOSIGNAL makes a broken socket a failed send instead of a SIGPIPE that would end the
    // whole test program.
    ASSERT_EQ(::send(pair[0], hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
    std::vector<std::uint8_t> dialog = wire::EncodeFrame(wire::HostMessage{ProbeDialog()});
    ::send(pair[0], dialog.data(), dialog.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(500ms);
    // A program that had already ended on its own would otherwise pass for one that followed its
    // host.
    ASSERT_FALSE(ProcessGone(program));
    ::kill(host, SIGKILL);
    ::waitpid(host, nullptr, 0);
    bool gone = false;
    // A hundred looks 50 ms apart allow five seconds. The program is no child of the test, so
    // waitpid can't be used and /proc is read instead.
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = ProcessGone(program);
        if (!gone) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(gone);
    if (!gone) ::kill(program, SIGKILL);
    ::close(pair[0]);
    ::close(pids[0]);
    ::close(pids[1]);
}

// Under a Wayland compositor the program's nested dialog names its parent (xdg_toplevel's
// set_parent), so that the compositor opens it over that dialog; the requests are read from
// the client library's own log of what it sent.
TEST(DesktopOnWayland, ANestedDialogIsAttachedToItsParent) {
    if (DesktopProgram().empty())
        return testenv::SkipForWantOf("gtk", "talsetup-desktop was not built: GTK 3 (libgtk-3-dev) was not found");
    if (!WestonDisplay::Installed())
        return testenv::SkipForWantOf("desktop", "weston is not installed (scripts/install-deps.sh installs weston)");
    WestonDisplay weston;
    ASSERT_TRUE(weston.Running()) << weston.Problem();
    const std::string log = weston.RuntimeFolder() + "/program.log";
    DesktopPeer peer(DesktopProgram(), nullptr,
                     {"WAYLAND_DISPLAY=" + weston.Socket(), "XDG_RUNTIME_DIR=" + weston.RuntimeFolder(), "GDK_BACKEND=wayland",
                      "WAYLAND_DEBUG=client"},
                     log);
    ASSERT_GT(peer.Pid(), 0);
    ASSERT_TRUE(peer.Greet(static_cast<std::int32_t>(::getpid())).has_value()) << "no Ready on Wayland";
    peer.Send(ProbeDialog());
    ASSERT_TRUE(peer.ReceiveOf<wire::FirstFrame>().has_value());
    peer.Send(NestedDialog());
    auto nested = peer.ReceiveOf<wire::FirstFrame>();
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(nested->dialog, NestedDialog().handle);

    // "xdg_toplevel@N.set_title("...")" names each toplevel; "xdg_toplevel@N.set_parent(xdg_toplevel@M)" attaches it.
    std::ifstream in(log);
    std::string line, owner, child, parentOfChild;
    auto object = [](const std::string& text, std::size_t at) {
        std::size_t end = text.find_first_of(".)", at);
        return text.substr(at, end - at);
    };
    while (std::getline(in, line)) {
        // Newer client libraries write an object as "xdg_toplevel#N", older ones "xdg_toplevel@N".
        for (std::size_t mark = 0; (mark = line.find("xdg_toplevel#", mark)) != std::string::npos;)
            line[mark + 12] = '@';
        auto at = line.find("-> xdg_toplevel@");
        if (at == std::string::npos) continue;
        std::string id = object(line, at + 3);
        if (line.find(".set_title(\"Probe dialog\")") != std::string::npos) owner = id;
        if (line.find(".set_title(\"Nested probe\")") != std::string::npos) child = id;
        auto parent = line.find(".set_parent(xdg_toplevel@");
        if (parent != std::string::npos && !child.empty() && id == child) parentOfChild = object(line, parent + 12);
        if (parent != std::string::npos && child.empty()) parentOfChild = id + ">" + object(line, parent + 12);
    }
    ASSERT_FALSE(owner.empty()) << "no toplevel titled Probe dialog in " << log;
    ASSERT_FALSE(child.empty()) << "no toplevel titled Nested probe";
    if (parentOfChild.find('>') != std::string::npos) {
        // The parent was set before the title: the toplevel before '>' must be the nested one.
        EXPECT_EQ(parentOfChild, child + ">" + owner);
    } else {
        EXPECT_EQ(parentOfChild, owner);
    }
}

}  // namespace
}  // namespace desktoptest
