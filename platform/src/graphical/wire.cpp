/*
 * Turns messages into length-prefixed byte frames and back, checking everything it reads. On the
 * way out, Encode picks the Put overload for the message, which writes a type byte and the fields
 * through a Writer, and Frame fills in the length. On the way in, a FrameReader collects bytes
 * from the stream and gives out whole payloads, which Decode hands to the reader function for that
 * direction. Each Put and its reading counterpart must name the same fields in the same order,
 * since the bytes carry no field names. Faults are kept as text in the Reader and come out in the
 * decoded result, which then holds no message.
 */
#include "wire.h"

#include <algorithm>
#include <string>
#include <utility>

namespace talwin::wire {
namespace {

// Message types on the wire. Host messages count from 1, program messages from 0x81, so that
// neither side can take the other's message for its own.
enum class Type : std::uint8_t {
    // The values are the protocol itself, and the unnumbered ones count up from the one before:
    // Applied is 10 and HelpClosed is 0x86. A type inserted in the middle would renumber those
    // after it, which both sides would have to learn together.
    Hello = 1,
    Dialog,
    DialogClosed,
    MessageBoxRequest,
    FolderRequest,
    HelpTopic,
    HelpQuit,
    Cursor,
    Quit,
    Applied,
    Ready = 0x81,
    FirstFrame,
    Action,
    MessageBoxAnswer,
    FolderAnswer,
    HelpClosed,
};

// Builds one frame. The limits on texts and lists are applied by cutting, not by failing, so
// writing has no error to report.
class Writer {
public:
    // Leaves room for the length, which is known only when Frame is called.
    Writer() { bytes_.resize(4); }
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void Flag(bool value) { U8(value ? 1 : 0); }
    // Lowest byte first, whatever the machine's own order: 258 goes out as 02 01 00 00.
    void U32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) U8(static_cast<std::uint8_t>(value >> shift));
    }
    // Signed numbers travel as their two's complement bits, so -1 is sent as FF FF FF FF and I32
    // in the Reader gives -1 again.
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void U64(std::uint64_t value) {
        for (int shift = 0; shift < 64; shift += 8) U8(static_cast<std::uint8_t>(value >> shift));
    }
    void I64(std::int64_t value) { U64(static_cast<std::uint64_t>(value)); }
    // A text beyond the limit is cut there, so that what is sent can always be read.
    void Text(std::string_view text) {
        text = text.substr(0, kMaxTextBytes);
        // Taken after the cut, so the length matches the bytes that follow.
        U32(static_cast<std::uint32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    void Box(const Rect& rect) {
        I32(rect.left);
        I32(rect.top);
        I32(rect.right);
        I32(rect.bottom);
    }
    // Within this class the name Type means this method, so the enum has to be written with its
    // namespace.
    void Type(wire::Type type) { U8(static_cast<std::uint8_t>(type)); }
    // Callable on an expiring Writer only, because it moves the buffer out. The length leaves out
    // its own four bytes: a Quit is the single byte 9 and becomes 01 00 00 00 09.
    std::vector<std::uint8_t> Frame() && {
        auto length = static_cast<std::uint32_t>(bytes_.size() - 4);
        for (int i = 0; i < 4; ++i) bytes_[i] = static_cast<std::uint8_t>(length >> (8 * i));
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a payload; the first thing that does not fit marks it failed, and every later read
// then gives zeroes, so that a decoder checks once, at its end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Failed() const { return !fault_.empty(); }
    const std::string& Fault() const { return fault_; }
    // Keeps the first reason. What goes wrong after it usually follows from it, and callers may
    // report further faults without checking.
    void Fail(std::string why) {
        if (fault_.empty()) fault_ = std::move(why);
    }
    // Lets Decode find bytes left over after the last field.
    bool AtEnd() const { return at_ == bytes_.size(); }

    std::uint8_t U8() {
        if (!Has(1, "a byte")) return 0;
        return bytes_[at_++];
    }
    bool Flag() {
        std::uint8_t value = U8();
        // Refusing other values gives each flag one encoding. A refused flag reads as false.
        if (value > 1) Fail("a flag other than 0 or 1");
        return value == 1;
    }
    std::uint32_t U32() {
        // The whole size is checked before a byte is taken, so a number that is cut short moves
        // nothing and reads as 0.
        if (!Has(4, "a 32-bit number")) return 0;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes_[at_++]} << (8 * i);
        return value;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint64_t U64() {
        if (!Has(8, "a 64-bit number")) return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= std::uint64_t{bytes_[at_++]} << (8 * i);
        return value;
    }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    std::string Text() {
        std::uint32_t length = U32();
        // Without this a failed length, which reads as 0, would go on as an empty text.
        if (Failed()) return {};
        // Checked before the string is made, so a huge claimed length costs no memory.
        if (length > kMaxTextBytes) {
            Fail("a text longer than the limit");
            return {};
        }
        if (!Has(length, "a text")) return {};
        auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(at_);
        std::string text(first, first + length);
        at_ += length;
        // Strings that hold a NUL would be cut short wherever they are later used as C strings.
        if (text.find('\0') != std::string::npos) {
            Fail("a text with a NUL byte");
            return {};
        }
        return text;
    }
    Rect Box() {
        Rect rect;
        rect.left = I32();
        rect.top = I32();
        rect.right = I32();
        rect.bottom = I32();
        return rect;
    }
    // A list's count, checked against `limit` and against the bytes left, each item taking at
    // least `leastItemBytes`.
    std::size_t Count(std::size_t limit, std::size_t leastItemBytes) {
        std::uint32_t count = U32();
        if (Failed()) return 0;
        // The limit is tested first, which also keeps the product below small.
        if (count > limit) {
            Fail("a list longer than the limit");
            return 0;
        }
        // Stops a short message from claiming a long list and making the caller reserve memory for
        // it. With 12 bytes left and at least 4 per item, a count of 3 passes and 4 fails.
        if (count * leastItemBytes > bytes_.size() - at_) {
            Fail("a list longer than the message");
            return 0;
        }
        return count;
    }

private:
    bool Has(std::size_t size, const char* what) {
        // Once failed, every read is refused, even if enough bytes are left. Loops and decoders
        // can therefore run on without harm.
        if (Failed()) return false;
        // Compares with what is left instead of adding to at_, so a large size cannot overflow.
        // at_ moves only after this check and so stays within the buffer.
        if (size > bytes_.size() - at_) {
            Fail(std::string("the message ends inside ") + what);
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::string fault_;
};

// ---- Writing each message --------------------------------------------------------------

void Put(Writer& out, const Control& control) {
    // GetControl reads these fields in this order. A field added here also changes the least size
    // of a control, which the check on the number of controls uses.
    out.U64(control.handle);
    out.U8(static_cast<std::uint8_t>(control.kind));
    out.I32(control.id);
    out.U32(control.style);
    out.Box(control.cells);
    out.Box(control.units);
    out.Text(control.text);
    out.Flag(control.enabled);
    out.Flag(control.visible);
    out.Flag(control.focused);
    out.Flag(control.tabStop);
    out.Flag(control.groupStart);
    out.U32(control.check);
    // Entries beyond the limit are left out and the count says how many really follow; the Reader
    // would refuse the whole message for a longer list.
    std::size_t entries = std::min(control.entries.size(), kMaxEntries);
    out.U32(static_cast<std::uint32_t>(entries));
    for (std::size_t i = 0; i < entries; ++i) out.Text(control.entries[i]);
    out.I32(control.currentSelection);
    std::size_t selected = std::min(control.selectedItems.size(), kMaxEntries);
    out.U32(static_cast<std::uint32_t>(selected));
    for (std::size_t i = 0; i < selected; ++i) out.I32(control.selectedItems[i]);
    out.Flag(control.multipleSelection);
    out.I32(control.textLimit);
    out.I32(control.horizontalExtent);
    out.U32(control.dialogCode);
}

// As in every message, the type byte comes first; Decode takes it off before the fields are read.
void Put(Writer& out, const Hello& message) {
    out.Type(Type::Hello);
    out.U32(message.version);
    out.I32(message.hostProcess);
}
void Put(Writer& out, const Dialog& message) {
    out.Type(Type::Dialog);
    out.U64(message.handle);
    out.U64(message.owner);
    out.I32(message.templateId);
    out.Text(message.title);
    out.U32(message.style);
    out.Box(message.cells);
    out.Box(message.client);
    out.Flag(message.enabled);
    out.U64(message.focus);
    out.U64(message.enterButton);
    // Cut like the lists within a control, so a dialog with too many controls is shown in part
    // instead of being refused.
    std::size_t controls = std::min(message.controls.size(), kMaxControls);
    out.U32(static_cast<std::uint32_t>(controls));
    for (std::size_t i = 0; i < controls; ++i) Put(out, message.controls[i]);
}
void Put(Writer& out, const DialogClosed& message) {
    out.Type(Type::DialogClosed);
    out.U64(message.handle);
    out.I64(message.result);
}
void Put(Writer& out, const MessageBoxRequest& message) {
    out.Type(Type::MessageBoxRequest);
    out.U32(message.request);
    out.U64(message.owner);
    out.Text(message.text);
    out.Text(message.caption);
    out.U32(message.flags);
}
void Put(Writer& out, const FolderRequest& message) {
    out.Type(Type::FolderRequest);
    out.U32(message.request);
    out.U64(message.owner);
    out.Text(message.title);
    out.U32(message.flags);
    out.Text(message.startFolder);
}
void Put(Writer& out, const HelpTopic& message) {
    out.Type(Type::HelpTopic);
    out.U64(message.window);
    out.Text(message.title);
    out.Text(message.text);
    out.Text(message.keys);
}
// A message without fields is its type byte alone.
void Put(Writer& out, const HelpQuit&) { out.Type(Type::HelpQuit); }
void Put(Writer& out, const Cursor& message) {
    out.Type(Type::Cursor);
    out.I32(message.cursorId);
}
void Put(Writer& out, const Quit&) { out.Type(Type::Quit); }
void Put(Writer& out, const Applied& message) {
    out.Type(Type::Applied);
    out.U32(message.action);
}

void Put(Writer& out, const Ready& message) {
    out.Type(Type::Ready);
    out.U32(message.version);
    out.I32(message.desktopColumns);
    out.I32(message.desktopRows);
}
void Put(Writer& out, const FirstFrame& message) {
    out.Type(Type::FirstFrame);
    out.U64(message.dialog);
}
// All fields are sent for every kind of action, used or not, which keeps one layout for them all.
// A click thus carries a text, an index and a key as well.
void Put(Writer& out, const Action& message) {
    out.Type(Type::Action);
    out.U8(static_cast<std::uint8_t>(message.kind));
    out.U64(message.dialog);
    out.U64(message.control);
    out.Text(message.text);
    out.I32(message.index);
    out.U8(message.key);
    out.Flag(message.backwards);
    out.U32(message.sequence);
}
void Put(Writer& out, const MessageBoxAnswer& message) {
    out.Type(Type::MessageBoxAnswer);
    out.U32(message.request);
    out.I32(message.button);
}
void Put(Writer& out, const FolderAnswer& message) {
    out.Type(Type::FolderAnswer);
    out.U32(message.request);
    // The path follows even when no folder was chosen; the reader checks it only if this flag is
    // set.
    out.Flag(message.chosen);
    out.Text(message.path);
}
void Put(Writer& out, const HelpClosed&) { out.Type(Type::HelpClosed); }

// ---- Reading each message --------------------------------------------------------------

// The fewest bytes a control takes: everything but its texts' and lists' contents.
constexpr std::size_t kLeastControlBytes = 8 + 1 + 4 + 4 + 16 + 16 + 4 + 5 + 4 + 4 + 4 + 4 + 1 + 4 + 4 + 4;

// Reads to the end even after a fault, as the Reader then gives zeroes. The half-filled control is
// thrown away by Decode, so no caller sees it.
Control GetControl(Reader& in) {
    Control control;
    control.handle = in.U64();
    std::uint8_t kind = in.U8();
    // Other has to stay the last kind: a kind added after it would be refused here.
    if (kind > static_cast<std::uint8_t>(ControlKind::Other)) in.Fail("an unknown control kind");
    control.kind = static_cast<ControlKind>(kind);
    control.id = in.I32();
    control.style = in.U32();
    control.cells = in.Box();
    control.units = in.Box();
    control.text = in.Text();
    control.enabled = in.Flag();
    control.visible = in.Flag();
    control.focused = in.Flag();
    control.tabStop = in.Flag();
    control.groupStart = in.Flag();
    control.check = in.U32();
    if (control.check > 2) in.Fail("a check state other than 0, 1 or 2");
    // Every text takes at least the 4 bytes of its length, even when it is empty.
    std::size_t entries = in.Count(kMaxEntries, 4);
    control.entries.reserve(entries);
    // Stops at the first fault, which would otherwise fill the list with empty texts up to the
    // count.
    for (std::size_t i = 0; i < entries && !in.Failed(); ++i) control.entries.push_back(in.Text());
    control.currentSelection = in.I32();
    // Each item is a plain 32-bit number, so here 4 bytes is the exact size and not just the
    // least.
    std::size_t selected = in.Count(kMaxEntries, 4);
    control.selectedItems.reserve(selected);
    for (std::size_t i = 0; i < selected && !in.Failed(); ++i) control.selectedItems.push_back(in.I32());
    control.multipleSelection = in.Flag();
    control.textLimit = in.I32();
    control.horizontalExtent = in.I32();
    control.dialogCode = in.U32();
    return control;
}

Dialog GetDialog(Reader& in) {
    Dialog dialog;
    dialog.handle = in.U64();
    dialog.owner = in.U64();
    dialog.templateId = in.I32();
    dialog.title = in.Text();
    dialog.style = in.U32();
    dialog.cells = in.Box();
    dialog.client = in.Box();
    dialog.enabled = in.Flag();
    dialog.focus = in.U64();
    dialog.enterButton = in.U64();
    // A control takes at least 87 bytes. With 200 bytes left, two controls (174) could fit and a
    // count of three (261) is refused before anything is reserved.
    std::size_t controls = in.Count(kMaxControls, kLeastControlBytes);
    dialog.controls.reserve(controls);
    for (std::size_t i = 0; i < controls && !in.Failed(); ++i) dialog.controls.push_back(GetControl(in));
    // Needs no check for an earlier fault: after one the handle may read as 0, but Fail keeps the
    // first reason.
    if (dialog.handle == 0) in.Fail("a dialog without a handle");
    return dialog;
}

// An empty result means that the type is not one the host sends. Fields that could not be read are
// a different matter: the message is returned all the same and the fault stays in the Reader for
// Decode to find.
std::optional<HostMessage> GetHostMessage(Reader& in, Type type) {
    switch (type) {
    case Type::Hello: {
        Hello message;
        message.version = in.U32();
        message.hostProcess = in.I32();
        return message;
    }
    case Type::Dialog:
        return GetDialog(in);
    case Type::DialogClosed: {
        DialogClosed message;
        message.handle = in.U64();
        message.result = in.I64();
        return message;
    }
    case Type::MessageBoxRequest: {
        MessageBoxRequest message;
        message.request = in.U32();
        message.owner = in.U64();
        message.text = in.Text();
        message.caption = in.Text();
        message.flags = in.U32();
        return message;
    }
    case Type::FolderRequest: {
        FolderRequest message;
        message.request = in.U32();
        message.owner = in.U64();
        message.title = in.Text();
        message.flags = in.U32();
        message.startFolder = in.Text();
        return message;
    }
    case Type::HelpTopic: {
        HelpTopic message;
        message.window = in.U64();
        message.title = in.Text();
        message.text = in.Text();
        message.keys = in.Text();
        return message;
    }
    case Type::HelpQuit:
        // Reads nothing; if bytes follow the type, Decode refuses the message.
        return HelpQuit{};
    case Type::Cursor: {
        Cursor message;
        message.cursorId = in.I32();
        return message;
    }
    case Type::Quit:
        return Quit{};
    case Type::Applied: {
        Applied message;
        message.action = in.U32();
        return message;
    }
    default:
        return std::nullopt;
    }
}

// Tells which actions make no sense without a control, so that a zero control id is refused for
// these and let through for key presses, which go to the dialog. A new kind that needs a control
// has to be added here, as the default says it does not.
bool ActionNeedsControl(ActionKind kind) {
    switch (kind) {
    case ActionKind::Focus:
    case ActionKind::EditText:
    case ActionKind::Click:
    case ActionKind::Choose:
    case ActionKind::ToggleItem:
        return true;
    default:
        return false;
    }
}

// Works like its host counterpart, but also checks what the values mean, so that the host gets
// actions and answers of a sensible shape. Whether an id names a window that exists is left to the
// code that uses it.
std::optional<ProgramMessage> GetProgramMessage(Reader& in, Type type) {
    switch (type) {
    case Type::Ready: {
        Ready message;
        message.version = in.U32();
        message.desktopColumns = in.I32();
        message.desktopRows = in.I32();
        // Zero passes: the front end then keeps its default size.
        if (message.desktopColumns < 0 || message.desktopRows < 0) in.Fail("a desktop of negative size");
        return message;
    }
    case Type::FirstFrame: {
        FirstFrame message;
        message.dialog = in.U64();
        return message;
    }
    case Type::Action: {
        Action message;
        std::uint8_t kind = in.U8();
        // The kinds are tested as a range from Focus to PressArrow, so one added outside it is
        // refused until these bounds move.
        if (kind < static_cast<std::uint8_t>(ActionKind::Focus) || kind > static_cast<std::uint8_t>(ActionKind::PressArrow))
            in.Fail("an unknown action");
        message.kind = static_cast<ActionKind>(kind);
        message.dialog = in.U64();
        message.control = in.U64();
        message.text = in.Text();
        message.index = in.I32();
        message.key = in.U8();
        message.backwards = in.Flag();
        message.sequence = in.U32();
        // Reads after a fault give zeroes, so without the first test a cut-off message would reach
        // this line with a dialog of 0. The test keeps such a message from being judged by values
        // it never held.
        if (!in.Failed() && message.dialog == 0) in.Fail("an action on no dialog");
        if (!in.Failed() && ActionNeedsControl(message.kind) && message.control == 0) in.Fail("an action on no control");
        return message;
    }
    case Type::MessageBoxAnswer: {
        MessageBoxAnswer message;
        message.request = in.U32();
        message.button = in.I32();
        return message;
    }
    case Type::FolderAnswer: {
        FolderAnswer message;
        message.request = in.U32();
        message.chosen = in.Flag();
        message.path = in.Text();
        // An absolute path does not depend on the working folder of either process. When nothing
        // was chosen, the path may be empty.
        if (!in.Failed() && message.chosen && (message.path.empty() || message.path.front() != '/'))
            in.Fail("a chosen folder that is not an absolute path");
        return message;
    }
    case Type::HelpClosed:
        return HelpClosed{};
    default:
        return std::nullopt;
    }
}

// Does the checks common to both directions; `get` supplies the types allowed in one of them. The
// result holds either a message or a fault.
template <typename Message, typename Get>
Decoded<Message> Decode(std::span<const std::uint8_t> payload, Get get) {
    Decoded<Message> decoded;
    // Must come before the type byte is read from payload[0].
    if (payload.empty()) {
        decoded.fault = "an empty message";
        return decoded;
    }
    // FrameReader applies the same limit, but a payload may also be handed to the decoders
    // directly.
    if (payload.size() > kMaxFrameBytes) {
        decoded.fault = "a message longer than the limit";
        return decoded;
    }
    Reader in(payload.subspan(1));
    // The type byte is cast unchecked; a value that names no type lands in the default case of
    // `get`.
    std::optional<Message> message = get(in, static_cast<Type>(payload[0]));
    if (!message) {
        decoded.fault = "an unknown message type " + std::to_string(payload[0]);
        return decoded;
    }
    // A payload must be used up exactly. For a Cursor that is 5 bytes: with 4 the number is cut
    // short, and with 6 this line refuses it.
    if (!in.Failed() && !in.AtEnd()) in.Fail("bytes after the end of the message");
    if (in.Failed()) {
        decoded.fault = in.Fault();
        return decoded;
    }
    // Reached only when no fault was found, so a partly read message does not get out.
    decoded.message = std::move(message);
    return decoded;
}

// std::visit selects the Put overload by the type the variant holds, so a message type added to a
// variant without its Put does not compile.
template <typename Message>
std::vector<std::uint8_t> Encode(const Message& message) {
    Writer out;
    std::visit([&](const auto& each) { Put(out, each); }, message);
    return std::move(out).Frame();
}

}  // namespace

std::vector<std::uint8_t> EncodeFrame(const HostMessage& message) { return Encode(message); }
std::vector<std::uint8_t> EncodeFrame(const ProgramMessage& message) { return Encode(message); }

// A program message given to this decoder is refused as an unknown type: Ready, for instance, is
// reported as type 129.
Decoded<HostMessage> DecodeHostMessage(std::span<const std::uint8_t> payload) {
    return Decode<HostMessage>(payload, GetHostMessage);
}

Decoded<ProgramMessage> DecodeProgramMessage(std::span<const std::uint8_t> payload) {
    return Decode<ProgramMessage>(payload, GetProgramMessage);
}

// Takes bytes in pieces of any size, as they come off a stream. A piece may end inside a length or
// hold several frames, so Next should be called until it gives nothing.
void FrameReader::Append(std::span<const std::uint8_t> bytes) {
    // After a bad length there is no telling where the next frame begins, so further bytes are of
    // no use.
    if (Faulted()) return;
    // Drop what was consumed before the buffer grows again.
    if (start_ > 0 && start_ == buffer_.size()) {
        // Everything was consumed, so nothing has to be moved.
        buffer_.clear();
        start_ = 0;
    } else if (start_ > 4096 && start_ * 2 > buffer_.size()) {
        // Moves the rest to the front only when more than half of the buffer is consumed, so fewer
        // bytes are moved than dropped. With 5000 of 9000 consumed, the last 4000 move; with 5000
        // of 20000, the buffer is left as it is.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

// Gives the next whole payload without its length, or nothing when more bytes are needed or the
// stream is at fault; Faulted tells the two apart.
std::optional<std::vector<std::uint8_t>> FrameReader::Next() {
    if (Faulted() || Pending() < 4) return std::nullopt;
    std::uint32_t length = 0;
    // Undoes what Frame in the Writer does: lowest byte first, so 05 00 00 00 is a length of 5.
    for (int i = 0; i < 4; ++i) length |= std::uint32_t{buffer_[start_ + i]} << (8 * i);
    // Every message has at least its type byte, so a length of 0 cannot come from a Writer that
    // wrote one.
    if (length == 0) {
        fault_ = "a frame of no bytes";
        return std::nullopt;
    }
    // Refused as soon as the length is known, instead of gathering bytes for a frame that would
    // not be accepted.
    if (length > kMaxFrameBytes) {
        fault_ = "a frame longer than the limit";
        return std::nullopt;
    }
    // Nothing is consumed yet, so the next call reads the same length again. With a length of 5
    // and 7 bytes pending, 3 of the payload are here and the frame has to wait.
    if (Pending() - 4 < length) return std::nullopt;
    auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + 4);
    std::vector<std::uint8_t> payload(first, first + length);
    // Only marks the frame as used; the bytes stay in the buffer until a later Append drops them.
    // The payload is a copy and is not touched by that.
    start_ += 4 + length;
    return payload;
}

}  // namespace talwin::wire
