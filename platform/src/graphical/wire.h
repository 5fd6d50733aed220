// The messages between the platform layer (the host: the process that runs the dialogs) and the
// desktop front-end program that shows them, over a SOCK_STREAM socket pair.
//
// Every message is one frame: a 4-byte little-endian payload length, then the payload. A
// payload starts with a one-byte message type; host and program messages have types of their
// own, so a message sent the wrong way is malformed. Integers are little-endian, a text is a
// 4-byte length and its bytes (UTF-8, no NUL), a list is a 4-byte count and its items, a flag
// is one byte that is 0 or 1. A frame whose length, count or content does not fit what arrived
// or the limits below is a protocol fault: the peer is failing and is spoken to no more.
//
// Windows are named by 64-bit ids that only the host can map back to a window; the program
// repeats the ids it was sent and never makes one up.
//
// Plain C++20, no toolkit and no platform layer, so that the program links it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#pragma GCC visibility push(hidden)

namespace talwin::wire {

inline constexpr std::uint32_t kProtocolVersion = 2;

// Limits on what a peer may send; anything beyond is malformed.
inline constexpr std::size_t kMaxFrameBytes = 8u << 20;
inline constexpr std::size_t kMaxTextBytes = 1u << 20;
inline constexpr std::size_t kMaxControls = 4096;
inline constexpr std::size_t kMaxEntries = 1u << 17;

// The front-end program's file name, beside libtalwin32.so. It is started as
// "talsetup-desktop --socket=3" with the socket on descriptor 3, /dev/null as its standard
// input and output, the host's standard error and environment, and nothing else open. It ends
// when the socket reaches its end (the host has gone) or on Quit.
inline constexpr std::string_view kProgramName = "talsetup-desktop";
inline constexpr int kProgramSocketFd = 3;

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// As talwin::view::ControlKind.
enum class ControlKind : std::uint8_t {
    Edit = 0,
    PushButton,
    DefaultPushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Static,
    ComboBox,
    ListBox,
    Other,
};

// A control as the user would see it now (talwin/window_view.h says what each field means).
struct Control {
    std::uint64_t handle = 0;
    ControlKind kind = ControlKind::Other;
    std::int32_t id = 0;
    std::uint32_t style = 0;  // the Win32 window style: WS_*, ES_*, BS_*, SS_*, CBS_*, LBS_* bits
    Rect cells{};
    Rect units{};             // dialog units, relative to the dialog's client area
    std::string text;
    bool enabled = true;
    bool visible = true;
    bool focused = false;
    bool tabStop = false;
    bool groupStart = false;
    std::uint32_t check = 0;  // 0 unchecked, 1 checked, 2 indeterminate
    std::vector<std::string> entries;
    std::int32_t currentSelection = -1;
    std::vector<std::int32_t> selectedItems;
    bool multipleSelection = false;
    std::int32_t textLimit = 0;
    std::int32_t horizontalExtent = 0;
    std::uint32_t dialogCode = 0;
    friend bool operator==(const Control&, const Control&) = default;
};

// ---- Host -> program -------------------------------------------------------------------

// The first message. `hostProcess` is the host's process id, for finding the host's own
// windows to centre over and keep above.
struct Hello {
    std::uint32_t version = kProtocolVersion;
    std::int32_t hostProcess = 0;
    friend bool operator==(const Hello&, const Hello&) = default;
};

// The whole of one modal dialog, sent whenever anything shown changed. The dialogs of the
// modal stack are sent bottom to top; the top one is the one that takes input (the others are
// not enabled). `owner` is another dialog's handle, or 0 for the host's own window.
struct Dialog {
    std::uint64_t handle = 0;
    std::uint64_t owner = 0;
    std::int32_t templateId = 0;
    std::string title;
    std::uint32_t style = 0;
    Rect cells{};
    Rect client{};
    bool enabled = true;
    std::uint64_t focus = 0;
    std::uint64_t enterButton = 0;
    std::vector<Control> controls;  // tab order
    friend bool operator==(const Dialog&, const Dialog&) = default;
};

// The dialog has ended (with IDOK, IDCANCEL…) and is gone: its window closes.
struct DialogClosed {
    std::uint64_t handle = 0;
    std::int64_t result = 0;
    friend bool operator==(const DialogClosed&, const DialogClosed&) = default;
};

// A modal message box; answered by MessageBoxAnswer with the same `request`. `flags` are the
// MB_* flags (buttons, icon, default button). `owner` is a dialog's handle or 0.
struct MessageBoxRequest {
    std::uint32_t request = 0;
    std::uint64_t owner = 0;
    std::string text;
    std::string caption;
    std::uint32_t flags = 0;
    friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

// The folder chooser; answered by FolderAnswer with the same `request`. `startFolder` is where
// it opens.
struct FolderRequest {
    std::uint32_t request = 0;
    std::uint64_t owner = 0;
    std::string title;
    std::uint32_t flags = 0;  // BIF_* flags
    std::string startFolder;
    friend bool operator==(const FolderRequest&, const FolderRequest&) = default;
};

// A help topic, shown in a window of its own beside the dialog (the dialog keeps working).
// `text` is paragraphs separated by blank lines; `keys` how to work a dialog, shown after it.
// A new topic replaces the one shown.
struct HelpTopic {
    std::uint64_t window = 0;
    std::string title;
    std::string text;
    std::string keys;
    friend bool operator==(const HelpTopic&, const HelpTopic&) = default;
};

// The help window closes (HELP_QUIT).
struct HelpQuit {
    friend bool operator==(const HelpQuit&, const HelpQuit&) = default;
};

// The pointer's cursor over our windows, by its resource id (32512 arrow, 32514 wait).
struct Cursor {
    std::int32_t cursorId = 32512;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

// The host has carried out the program's actions up to the one numbered `action`, and every
// view it sent before this shows what they did. Sent when the host next waits for the user
// (or asks a question), so that keys the program held behind a key of the dialog manager go on
// against the view that key brought, however late it comes, and never against an older one.
struct Applied {
    std::uint32_t action = 0;
    friend bool operator==(const Applied&, const Applied&) = default;
};

// The program ends (it also ends when the socket reaches its end).
struct Quit {
    friend bool operator==(const Quit&, const Quit&) = default;
};

using HostMessage =
    std::variant<Hello, Dialog, DialogClosed, MessageBoxRequest, FolderRequest, HelpTopic, HelpQuit, Cursor, Quit, Applied>;

// ---- Program -> host -------------------------------------------------------------------

// The answer to Hello: the program runs and can show windows. The desktop's size is in the
// cells the views use (a cell is 4 dialog units across and 8 down in the dialog font).
struct Ready {
    std::uint32_t version = kProtocolVersion;
    std::int32_t desktopColumns = 0;
    std::int32_t desktopRows = 0;
    friend bool operator==(const Ready&, const Ready&) = default;
};

// The dialog's window was first drawn on the screen.
struct FirstFrame {
    std::uint64_t dialog = 0;
    friend bool operator==(const FirstFrame&, const FirstFrame&) = default;
};

// What the user did, as the calls of talwin/user_input.h. Closing a dialog's window is
// PressEscape.
enum class ActionKind : std::uint8_t {
    Focus = 1,      // control
    EditText,       // control, text: the edit box's whole text
    Click,          // control
    Choose,         // control, index
    ToggleItem,     // control, index
    PressEnter,
    PressEscape,
    PressMnemonic,  // key
    PressHelp,
    PressTab,       // backwards
    PressArrow,     // backwards
};

struct Action {
    ActionKind kind = ActionKind::Focus;
    std::uint64_t dialog = 0;
    std::uint64_t control = 0;
    std::string text;
    std::int32_t index = -1;
    std::uint8_t key = 0;
    bool backwards = false;
    std::uint32_t sequence = 0;  // the program numbers its actions from 1, in the order they happened
    friend bool operator==(const Action&, const Action&) = default;
};

// The button chosen (IDOK, IDYES…), or 0 when the box could not be shown.
struct MessageBoxAnswer {
    std::uint32_t request = 0;
    std::int32_t button = 0;
    friend bool operator==(const MessageBoxAnswer&, const MessageBoxAnswer&) = default;
};

struct FolderAnswer {
    std::uint32_t request = 0;
    bool chosen = false;  // false: cancelled
    std::string path;     // chosen: an absolute path
    friend bool operator==(const FolderAnswer&, const FolderAnswer&) = default;
};

// The user closed the help window.
struct HelpClosed {
    friend bool operator==(const HelpClosed&, const HelpClosed&) = default;
};

using ProgramMessage = std::variant<Ready, FirstFrame, Action, MessageBoxAnswer, FolderAnswer, HelpClosed>;

// ---- Encoding ----------------------------------------------------------------------------

// The whole frame, length prefix included.
std::vector<std::uint8_t> EncodeFrame(const HostMessage& message);
std::vector<std::uint8_t> EncodeFrame(const ProgramMessage& message);

template <typename Message>
struct Decoded {
    std::optional<Message> message;  // nullopt: malformed, and `fault` says how
    std::string fault;
};

// A frame's payload (without its length prefix).
Decoded<HostMessage> DecodeHostMessage(std::span<const std::uint8_t> payload);
Decoded<ProgramMessage> DecodeProgramMessage(std::span<const std::uint8_t> payload);

// Cuts the bytes of a stream into frames' payloads.
class FrameReader {
public:
    // The bytes that arrived, in order.
    void Append(std::span<const std::uint8_t> bytes);
    // The next whole payload, or nullopt: none yet, or Faulted().
    std::optional<std::vector<std::uint8_t>> Next();
    // A frame announced a length of 0 or beyond kMaxFrameBytes; nothing more is read.
    bool Faulted() const { return !fault_.empty(); }
    const std::string& Fault() const { return fault_; }
    // Bytes received that are not yet a whole frame.
    std::size_t Pending() const { return buffer_.size() - start_; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    std::string fault_;
};

}  // namespace talwin::wire

#pragma GCC visibility pop
