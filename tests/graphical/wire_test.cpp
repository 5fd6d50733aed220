// The wire between the platform layer and the desktop program: every message comes back as it
// was sent, whatever pieces the stream cuts it into, and what does not fit is refused.
#include <wire.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace wire = talwin::wire;

namespace {

// Values are picked so that a lost or swapped field shows when the decoded copy is compared with
// the sample: eight different bytes in the handle, the largest 16-bit id, negative coordinates,
// and an empty entry between two filled ones. A field added to the control needs a telling value
// here, or the round trip proves nothing about it.
wire::Control SampleControl() {
    wire::Control control;
    control.handle = 0x1122334455667788ull;
    control.kind = wire::ControlKind::ListBox;
    control.id = 65535;
    control.style = 0x50A10101u;
    control.cells = {1, 2, 30, 9};
    control.units = {-4, 8, 120, 64};
    control.text = "Data File Locations";
    control.enabled = false;
    control.focused = true;
    control.tabStop = true;
    control.groupStart = true;
    control.check = 2;
    control.entries = {"/srv/a", "", "caf\xC3\xA9"};
    control.currentSelection = 2;
    control.selectedItems = {0, 2};
    control.multipleSelection = true;
    control.textLimit = 32767;
    control.horizontalExtent = 44;
    control.dialogCode = 0x81;
    return control;
}

// With the default arguments the title, owner and other fields keep their initial values. The
// offsets counted by hand further down rely on that empty title.
wire::Dialog DialogOf(std::uint64_t handle, std::vector<wire::Control> controls = {}) {
    wire::Dialog dialog;
    dialog.handle = handle;
    dialog.controls = std::move(controls);
    return dialog;
}

wire::Dialog SampleDialog() {
    wire::Dialog dialog;
    dialog.handle = 7;
    dialog.owner = 3;
    dialog.templateId = 124;
    dialog.title = "Create Database";
    dialog.style = 0x80C80000u;
    dialog.cells = {10, 3, 70, 21};
    dialog.client = {11, 4, 69, 20};
    dialog.enabled = true;
    // This is the handle that SampleControl carries, so the focus names a control the dialog
    // really holds.
    dialog.focus = 0x1122334455667788ull;
    dialog.enterButton = 9;
    // One control with its fields filled in and one left at its defaults, so that the second is
    // read correctly only if the first was consumed to its exact last byte.
    dialog.controls = {SampleControl(), wire::Control{}};
    return dialog;
}

// Built afresh on each call, with the same content in the same order; the stream test relies on
// this when it compares payload i with sample i.
std::vector<wire::HostMessage> HostSamples() {
    return {
        wire::Hello{wire::kProtocolVersion, 4242},
        SampleDialog(),
        DialogOf(1),
        wire::DialogClosed{7, -1},
        wire::MessageBoxRequest{5, 7, "Replace it?\nReally.", "Kestrine", 0x34},
        wire::FolderRequest{6, 7, "Dictionary Location", 0x41, "/home/user"},
        wire::HelpTopic{7, "Options", "Normal: shared.\n\nRead Only.", "Keys: Tab"},
        wire::HelpQuit{},
        wire::Cursor{32514},
        wire::Applied{41},
        wire::Quit{},
    };
}

// The first action alone sets a sequence (42), the others leave it at its default. A refused
// folder choice carries an empty path, which is valid only together with false.
std::vector<wire::ProgramMessage> ProgramSamples() {
    return {
        wire::Ready{wire::kProtocolVersion, 480, 135},
        wire::FirstFrame{7},
        wire::Action{wire::ActionKind::EditText, 7, 8, "MyData", -1, 0, false, 42},
        wire::Action{wire::ActionKind::Choose, 7, 8, "", 3, 0, false},
        wire::Action{wire::ActionKind::PressMnemonic, 7, 0, "", -1, 'o', false},
        wire::Action{wire::ActionKind::PressTab, 7, 0, "", -1, 0, true},
        wire::Action{wire::ActionKind::PressEscape, 7, 0, "", -1, 0, false},
        wire::MessageBoxAnswer{5, 6},
        wire::FolderAnswer{6, true, "/srv/data"},
        wire::FolderAnswer{6, false, ""},
        wire::HelpClosed{},
    };
}

// Skips the four header bytes in front of a payload. The result is a view, so the frame must
// outlive it, and a frame shorter than four bytes must not be passed.
std::span<const std::uint8_t> Payload(const std::vector<std::uint8_t>& frame) {
    return std::span(frame).subspan(4);
}

// Feeds every frame to a reader in pieces of `piece` bytes and collects the payloads.
std::vector<std::vector<std::uint8_t>> Cut(const std::vector<std::uint8_t>& stream, std::size_t piece) {
    // One reader serves the whole stream, since a frame begun in one piece has to be finished by
    // later ones.
    wire::FrameReader reader;
    std::vector<std::vector<std::uint8_t>> payloads;
    // The piece must not be 0, or the loop would never advance.
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        // The last piece may be shorter: 10 bytes in pieces of 3 go in as 3, 3, 3 and 1. One piece
        // may also complete several frames, hence the inner loop that drains the reader before the
        // next append.
        reader.Append(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
        while (auto payload = reader.Next()) payloads.push_back(std::move(*payload));
    }
    EXPECT_FALSE(reader.Faulted());
    // Nothing may be left over, as the stream ends exactly at the end of a frame.
    EXPECT_EQ(reader.Pending(), 0u);
    return payloads;
}

TEST(Wire, EveryMessageComesBackAsSentThroughAStreamCutAnyWay) {
    std::vector<std::uint8_t> hostStream, programStream;
    for (const auto& message : HostSamples()) {
        auto frame = wire::EncodeFrame(message);
        auto decoded = wire::DecodeHostMessage(Payload(frame));
        // An assertion that ends the test, because the next line dereferences the message.
        ASSERT_TRUE(decoded.message) << decoded.fault;
        EXPECT_EQ(*decoded.message, message);
        hostStream.insert(hostStream.end(), frame.begin(), frame.end());
    }
    for (const auto& message : ProgramSamples()) {
        auto frame = wire::EncodeFrame(message);
        auto decoded = wire::DecodeProgramMessage(Payload(frame));
        ASSERT_TRUE(decoded.message) << decoded.fault;
        EXPECT_EQ(*decoded.message, message);
        programStream.insert(programStream.end(), frame.begin(), frame.end());
    }
    // Pieces of 1 and 3 cut even the four-byte header apart, while the last size hands over all
    // frames at once.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{64}, hostStream.size()}) {
        auto payloads = Cut(hostStream, piece);
        // The count is settled first, so that the index below stays within the samples.
        ASSERT_EQ(payloads.size(), HostSamples().size());
        for (std::size_t i = 0; i < payloads.size(); ++i)
            EXPECT_EQ(*wire::DecodeHostMessage(payloads[i]).message, HostSamples()[i]) << "piece " << piece;
    }
    auto payloads = Cut(programStream, 5);
    ASSERT_EQ(payloads.size(), ProgramSamples().size());
    for (std::size_t i = 0; i < payloads.size(); ++i)
        EXPECT_EQ(*wire::DecodeProgramMessage(payloads[i]).message, ProgramSamples()[i]);
}

TEST(Wire, EveryShortenedOrLengthenedMessageIsRefused) {
    // Each message cut short at every byte, and with a byte too many.
    auto check = [](std::vector<std::uint8_t> payload, auto decode) {
        // Stops one short of the full size, which is the valid message itself; size 0 is the empty
        // payload.
        for (std::size_t size = 0; size < payload.size(); ++size) {
            auto decoded = decode(std::span(payload).first(size));
            EXPECT_FALSE(decoded.message) << "cut at " << size << " of " << payload.size();
            EXPECT_FALSE(decoded.fault.empty());
        }
        // The payload was taken by value, so it can grow here. A decoder that stops at its last
        // field without checking for leftover bytes would fail this.
        payload.push_back(0);
        EXPECT_FALSE(decode(payload).message);
    };
    for (const auto& message : HostSamples()) {
        auto frame = wire::EncodeFrame(message);
        // The header is dropped because it would still state the old length; the decoders judge
        // the payload alone.
        check(std::vector<std::uint8_t>(frame.begin() + 4, frame.end()), wire::DecodeHostMessage);
    }
    for (const auto& message : ProgramSamples()) {
        auto frame = wire::EncodeFrame(message);
        check(std::vector<std::uint8_t>(frame.begin() + 4, frame.end()), wire::DecodeProgramMessage);
    }
}

TEST(Wire, AMessageSentTheWrongWayIsRefused) {
    auto hello = wire::EncodeFrame(wire::HostMessage{wire::Hello{}});
    auto ready = wire::EncodeFrame(wire::ProgramMessage{wire::Ready{}});
    // Both messages are well formed, so only the direction can be the ground for refusal.
    EXPECT_FALSE(wire::DecodeProgramMessage(Payload(hello)).message);
    EXPECT_FALSE(wire::DecodeHostMessage(Payload(ready)).message);
}

// A payload to spoil: the bytes of a message, changed at one place.
struct Spoiled {
    const char* what;
    std::vector<std::uint8_t> payload;
};

// Returns a copy, unlike Payload, so the frame may go out of scope.
std::vector<std::uint8_t> PayloadOf(const wire::ProgramMessage& message) {
    auto frame = wire::EncodeFrame(message);
    return {frame.begin() + 4, frame.end()};
}

// Overwrites bytes and never lengthens the payload; the caller's own copy stays as it was. An
// offset past the end throws from at() instead of writing outside the vector.
std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, std::size_t at, std::vector<std::uint8_t> replacement) {
    for (std::size_t i = 0; i < replacement.size(); ++i) bytes.at(at + i) = replacement[i];
    return bytes;
}

TEST(Wire, ProgramMessagesThatDoNotFitAreRefused) {
    // An action: type, kind, dialog (8), control (8), text length (4) and bytes, index, key,
    // backwards, sequence (4).
    auto edit = PayloadOf(wire::Action{wire::ActionKind::EditText, 7, 8, "abc", -1, 0, false});
    // Comes to 18, so the text itself starts at 22.
    const std::size_t textLength = 1 + 1 + 8 + 8;
    // With a stated length of 4, "abc" swallows the first byte of the index and the rest comes up
    // one byte short. The flag lies at size - 5, because the four-byte sequence follows it.
    std::vector<Spoiled> cases = {
        {"no type at all", {}},
        {"an unknown type", {0x99}},
        {"an unknown action", With(edit, 1, {0})},
        {"an action beyond the last", With(edit, 1, {12})},
        {"a text longer than the message", With(edit, textLength, {4, 0, 0, 0})},
        {"a text length beyond the limit", With(edit, textLength, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"a text with a NUL", With(edit, textLength + 4, {'a', 0, 'c'})},
        {"a flag of 2", With(edit, edit.size() - 5, {2})},
        {"an action on no dialog", PayloadOf(wire::Action{wire::ActionKind::PressEnter, 0, 0, "", -1, 0, false})},
        {"a click on no control", PayloadOf(wire::Action{wire::ActionKind::Click, 7, 0, "", -1, 0, false})},
        {"a relative folder", PayloadOf(wire::FolderAnswer{1, true, "srv/data"})},
        {"an empty folder", PayloadOf(wire::FolderAnswer{1, true, ""})},
        {"a negative desktop", PayloadOf(wire::Ready{1, -5, 20})},
    };
    // Expectations that do not end the test let the remaining cases run, and the label tells which
    // one failed.
    for (const auto& each : cases) {
        auto decoded = wire::DecodeProgramMessage(each.payload);
        EXPECT_FALSE(decoded.message) << each.what;
        EXPECT_FALSE(decoded.fault.empty()) << each.what;
    }
}

TEST(Wire, ADialogWithMoreItemsThanItsBytesIsRefusedBeforeAnythingIsReserved) {
    auto frame = wire::EncodeFrame(wire::HostMessage{DialogOf(1, {wire::Control{}})});
    std::vector<std::uint8_t> payload(frame.begin() + 4, frame.end());
    // The control count follows type, handle, owner, template id, title, style, two rects,
    // enabled, focus and enter button.
    const std::size_t count = 1 + 8 + 8 + 4 + 4 + 4 + 16 + 16 + 1 + 8 + 8;
    // Only one control follows, so even a count of 2 runs out of bytes. The first element spells
    // out its type because the list's type is deduced from it.
    for (std::vector<std::uint8_t> value : {std::vector<std::uint8_t>{2, 0, 0, 0}, {0x00, 0x10, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}}) {
        auto decoded = wire::DecodeHostMessage(With(payload, count, value));
        EXPECT_FALSE(decoded.message);
    }
    // The entry count of the one control.
    const std::size_t entries = count + 4 + 8 + 1 + 4 + 4 + 16 + 16 + 4 + 5 + 4;
    EXPECT_FALSE(wire::DecodeHostMessage(With(payload, entries, {0xFF, 0xFF, 0xFF, 0x7F})).message);
    // Claims an entry where none was written, so the bytes of the following fields would be taken
    // for it.
    EXPECT_FALSE(wire::DecodeHostMessage(With(payload, entries, {1, 0, 0, 0})).message);
    // The unspoiled payload still decodes, which shows that the refusals above come from the
    // changed counts.
    EXPECT_TRUE(wire::DecodeHostMessage(payload).message);
}

TEST(Wire, AFrameOfNoBytesOrBeyondTheLimitFaultsTheStream) {
    for (std::vector<std::uint8_t> header : {std::vector<std::uint8_t>{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF},
                                             {0x01, 0x00, 0x80, 0x00}}) {
        wire::FrameReader reader;
        reader.Append(header);
        // The header alone is enough for the fault; the reader does not wait for a payload.
        EXPECT_FALSE(reader.Next());
        EXPECT_TRUE(reader.Faulted());
        // Nothing after a fault is read.
        auto good = wire::EncodeFrame(wire::ProgramMessage{wire::HelpClosed{}});
        // A sound frame cannot revive the reader: a wrong length leaves no way to tell where the
        // next frame begins.
        reader.Append(good);
        EXPECT_FALSE(reader.Next());
    }
    wire::FrameReader waiting;
    auto good = wire::EncodeFrame(wire::ProgramMessage{wire::FirstFrame{1}});
    // One byte short is no fault, only a frame still under way, and the reader has to keep these
    // two states apart.
    waiting.Append(std::span(good).first(good.size() - 1));
    EXPECT_FALSE(waiting.Next());
    EXPECT_FALSE(waiting.Faulted());
}

TEST(Wire, TextsAndListsBeyondTheLimitsAreCutSoThatWhatIsSentCanBeRead) {
    wire::Control control;
    // One-byte characters let the cut fall exactly on the limit, so the size can be compared for
    // equality below.
    control.text.assign(wire::kMaxTextBytes + 10, 'x');
    control.entries.assign(wire::kMaxEntries + 1, "e");
    auto frame = wire::EncodeFrame(wire::HostMessage{DialogOf(1, {control})});
    auto decoded = wire::DecodeHostMessage(Payload(frame));
    ASSERT_TRUE(decoded.message) << decoded.fault;
    // Refers into the decoded message, which must therefore stay alive until the last check.
    const auto& sent = std::get<wire::Dialog>(*decoded.message).controls.at(0);
    EXPECT_EQ(sent.text.size(), wire::kMaxTextBytes);
    EXPECT_EQ(sent.entries.size(), wire::kMaxEntries);
}

}  // namespace
