// The status-text library: a text of its own for every status the program can meet, always
// NUL-terminated inside the caller's 251 bytes.
#include "engine/status_text.h"

#include "text_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <set>
#include <string>

namespace {

constexpr std::size_t kGuard = 32;
constexpr char kGuardByte = '\xA5';

// The caller's buffer, with guard bytes behind it and filled with something other than NULs
// so that a missing terminator shows.
struct GuardedBuffer {
    std::array<char, STATUS_TEXT_BUFFER_SIZE + kGuard> bytes;
    GuardedBuffer() { bytes.fill(kGuardByte); }
    char* data() { return bytes.data(); }
    bool GuardIntact() const {
        return std::all_of(bytes.begin() + STATUS_TEXT_BUFFER_SIZE, bytes.end(),
                           [](char c) { return c == kGuardByte; });
    }
    // The text, or nothing when it has no NUL inside the buffer.
    std::optional<std::string> Text() const {
        const auto end = std::find(bytes.begin(), bytes.begin() + STATUS_TEXT_BUFFER_SIZE, '\0');
        if (end == bytes.begin() + STATUS_TEXT_BUFFER_SIZE) return std::nullopt;
        return std::string(bytes.begin(), end);
    }
};

std::string TextOf(DWORD status) {
    GuardedBuffer buffer;
    KstrGetStatusText(status, buffer.data(), 1);
    EXPECT_TRUE(buffer.GuardIntact()) << "status " << status << " wrote past the buffer";
    const auto text = buffer.Text();
    EXPECT_TRUE(text.has_value()) << "status " << status << " left no NUL in the buffer";
    return text.value_or("");
}

// Every status the program can meet: the loader's, the catalogue's, and those of the services
// component, the engine core and the utility library.
constexpr std::array<DWORD, 39> kKnownStatuses{
    1,    2,    3,    12,   20,   161,  222,  290,  2300, 2301, 2302, 2303, 2304,
    2305, 2306, 2307, 2308, 2309, 2310, 2311, 2312, 2313, 8004, 8005, 8020, 8024,
    8027, 8031, 8033, 8101, 8102, 8103, 8104, 8105, 8106, 8107, 8108, 8109, 65535};

TEST(StatusText, EveryKnownStatusHasATextOfItsOwn) {
    std::set<std::string> texts;
    for (DWORD status : kKnownStatuses) {
        const std::string text = TextOf(status);
        EXPECT_FALSE(text.empty()) << status;
        EXPECT_EQ(text.find("no description"), std::string::npos) << status << ": " << text;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), kKnownStatuses.size()) << "two statuses share a text";
}

TEST(StatusText, StatusesTheSetupLibraryExplainsReadAsTheyMean) {
    EXPECT_NE(TextOf(2303).find("already catalogued"), std::string::npos);
    EXPECT_NE(TextOf(2305).find("dictionary folder does not exist"), std::string::npos);
    EXPECT_NE(TextOf(290).find("already exist"), std::string::npos);
    EXPECT_NE(TextOf(222).find("memory"), std::string::npos);
}

TEST(StatusText, UnknownStatusIsNamedInASentence) {
    for (DWORD status : {1234u, 9999u, 4294967295u}) {
        const std::string text = TextOf(status);
        EXPECT_NE(text.find(std::to_string(status)), std::string::npos) << text;
        EXPECT_GT(text.size(), std::to_string(status).size() + 10) << text;
    }
}

TEST(StatusText, SelectorAndNullBuffer) {
    GuardedBuffer buffer;
    KstrGetStatusText(2303, buffer.data(), 7);
    EXPECT_EQ(buffer.Text(), TextOf(2303));
    EXPECT_EQ(KstrGetStatusText(2303, nullptr, 1), 0u);
}

TEST(TextBuffer, TextBeyondTheRoomIsCutAtTwoHundredFifty) {
    GuardedBuffer buffer;
    kstr::status_text::TextBuffer text(std::span<char>(buffer.data(), STATUS_TEXT_BUFFER_SIZE));
    text.Append(std::string(200, 'a')).Append(std::string(100, 'b')).Append(12345u);

    EXPECT_EQ(text.Length(), 250u);
    ASSERT_TRUE(buffer.Text().has_value());
    EXPECT_EQ(*buffer.Text(), std::string(200, 'a') + std::string(50, 'b'));
    EXPECT_TRUE(buffer.GuardIntact());
}

TEST(TextBuffer, ExactlyTwoHundredFiftyCharactersKeepTheirNul) {
    GuardedBuffer buffer;
    kstr::status_text::TextBuffer text(std::span<char>(buffer.data(), STATUS_TEXT_BUFFER_SIZE));
    text.Append(std::string(250, 'z'));

    EXPECT_EQ(buffer.bytes[250], '\0');
    EXPECT_EQ(buffer.Text(), std::string(250, 'z'));
    EXPECT_TRUE(buffer.GuardIntact());
}

}  // namespace
