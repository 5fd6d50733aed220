// The entries of the real utility library called directly, with the buffers a well-behaved
// caller would never send: every request is checked against the lengths it came with, and
// every reply stays inside them. The start count is the library's process-wide state, so
// these tests rely on running in a process of their own (ctest, PRE_TEST discovery).
#include "component_dir.h"
#include "engine_state.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using GetInfoFn = std::uint32_t (*)(std::int32_t, std::uint16_t, std::uint16_t, std::uint32_t, void*, std::uint32_t,
                                    void*);
using SetInfoFn = std::uint32_t (*)(std::int32_t, std::uint16_t, std::uint16_t, std::uint32_t, void*);
using GetVersionFn = SetInfoFn;
using ConnectFn = std::uint32_t (*)(std::int32_t, std::uint16_t, void*, void*);
using CellFn = std::uint32_t (*)(void*);
using DisconnectFn = std::uint32_t (*)(std::int32_t);
using CountFn = int (*)();

// Fills the bytes a call must leave alone. It is not zero, so a stray terminator or cleared byte
// shows up too.
constexpr std::uint8_t kGuard = 0xEE;

// Stores the low byte first: 400 is 0x190 and becomes 0x90, 0x01. Bits above the sixteenth are
// dropped, and both bytes must lie inside the vector.
void PutWord(Bytes& bytes, std::size_t offset, unsigned value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

unsigned Word(const Bytes& bytes, std::size_t offset) { return bytes[offset] | (bytes[offset + 1] << 8); }

// A well-formed record for the name with rooms n1 and n2, empty texts.
Bytes Record(const std::string& name, unsigned dictionaryRoom, unsigned dataRoom) {
    const std::size_t n = name.size();
    // Three fields follow a 16-byte head, each a length word, the text and a terminator, and the
    // word counts all of it: the text plus 3. The fixed part is thus 14 + 3 * 3 = 23 bytes. For
    // DEMODATA with rooms of 4 and 4 the words are at 14, 25 and 32, and the record ends at 39.
    Bytes record(n + dictionaryRoom + dataRoom + 23, 0);
    PutWord(record, 0, dataRoom);
    PutWord(record, 2, dictionaryRoom);
    PutWord(record, 14, static_cast<unsigned>(n + 3));
    std::memcpy(record.data() + 16, name.data(), n);
    PutWord(record, n + 17, dataRoom + 3);
    PutWord(record, n + dataRoom + 20, dictionaryRoom + 3);
    return record;
}

class UtilityEntries : public ::testing::Test {
protected:
    // Loaded by path with local binding, so the tests reach the library's entries through dlsym
    // alone.
    UtilityEntries() : library_(dlopen((testenv::BuildLibDir() + "/libtalupi.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~UtilityEntries() override {
        if (library_ != nullptr) dlclose(library_);
    }
    // The load is checked here since a fatal assertion cannot be used in a constructor. If it
    // fails the test body is skipped, but the destructor still runs, hence its null check.
    void SetUp() override { ASSERT_NE(library_, nullptr) << dlerror(); }

    template <typename Fn>
    Fn Entry(const char* symbol) {
        auto entry = reinterpret_cast<Fn>(dlsym(library_, symbol));
        // A function that returns a value cannot use ASSERT, so a missing symbol is reported here
        // and the null pointer is still returned.
        EXPECT_NE(entry, nullptr) << symbol;
        return entry;
    }

    // The lengths are passed apart from the vectors so that a test can claim less than it holds.
    // The same vector may serve as both request and reply.
    std::uint32_t GetInfo(std::uint16_t info, Bytes& in, std::uint32_t inLength, Bytes& out, std::uint32_t outLength) {
        return Entry<GetInfoFn>("_DBUGetInfo$28")(-1, 5, info, inLength, in.data(), outLength, out.data());
    }

    void RunWorkstation() {
        // Saves the state that makes kind 5 answer; before this, version and connect requests get
        // 2304.
        kstr::engine::EngineState state;
        state.workstation = kstr::engine::Workstation::Running;
        ASSERT_TRUE(kstr::engine::SaveEngineState(state));
    }

    // Declared before library_, so the data folder is set up before the library loads and outlives
    // it.
    enginetest::PrivateDataDir data_;
    void* library_;
};

struct Malformed {
    const char* label;
    std::uint16_t info;
    Bytes in;
    std::uint32_t inLength;
    std::uint32_t outLength;
};

Bytes RecordWithDisagreeingWord() {
    Bytes record = Record("DEMODATA", 4, 4);
    // Offset 25 is the length word of the data text. It should be 4 + 3 = 7, so 9 contradicts the
    // room given at the start of the record.
    PutWord(record, 8 + 17, 9);
    return record;
}

Bytes RecordClaimingMoreThanItHolds() {
    Bytes record = Record("DEMODATA", 4, 4);
    // A dictionary room of 400 calls for a record of 8 + 400 + 4 + 23 = 435 bytes, while only 39
    // are sent.
    PutWord(record, 2, 400);
    return record;
}

class MalformedRequests : public UtilityEntries, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedRequests, Answer2308AndWriteNothing) {
    const auto& request = GetParam();
    Bytes in = request.in;
    Bytes out(64, kGuard);
    // These guard the table itself: a case that claimed more than its vector holds would make the
    // test read or write out of bounds.
    ASSERT_LE(request.inLength, in.size());
    ASSERT_LE(request.outLength, out.size());
    EXPECT_EQ(GetInfo(request.info, in, request.inLength, out, request.outLength), 2308u);
    EXPECT_EQ(out, Bytes(64, kGuard));
}

// Each case misses a limit closely where it can: a list of 40 bytes needs 2 + 40 + 1 = 43 and gets
// 41, a record needs at least 23 bytes and gets 22, a reply needs 39 and gets 38.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRequests,
    ::testing::Values(Malformed{"count_cell_of_one_byte", 4115, {5, 0}, 2, 1},
                      Malformed{"count_without_input", 4115, {5, 0}, 0, 2},
                      Malformed{"list_room_beyond_the_buffer", 4117, {40, 0}, 2, 41},
                      Malformed{"list_without_its_length_word", 4117, {40, 0}, 1, 43},
                      Malformed{"record_shorter_than_its_fixed_part", 4116, Bytes(22, 0), 22, 64},
                      Malformed{"record_lengths_beyond_the_buffer", 4116, RecordClaimingMoreThanItHolds(), 39, 64},
                      Malformed{"record_length_words_disagree", 4116, RecordWithDisagreeingWord(), 39, 64},
                      Malformed{"reply_room_smaller_than_the_record", 4116, Record("DEMODATA", 4, 4), 39, 38}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(UtilityEntries, NullBuffersWithLengthsAndUnknownCodesAreRefused) {
    auto getInfo = Entry<GetInfoFn>("_DBUGetInfo$28");
    auto setInfo = Entry<SetInfoFn>("_DBUSetInfo$20");
    Bytes cell{5, 0};
    EXPECT_EQ(getInfo(-1, 5, 4115, 2, nullptr, 2, cell.data()), 2308u);
    EXPECT_EQ(getInfo(-1, 5, 4115, 2, cell.data(), 2, nullptr), 2308u);
    EXPECT_EQ(setInfo(-1, 5, 4113, 40, nullptr), 2308u);
    EXPECT_EQ(getInfo(-1, 5, 4114, 2, cell.data(), 2, cell.data()), 2309u);
    Bytes record = Record("NEW", 0, 0);
    // The record is well formed and 4116 is a valid code for getting, so 2309 can come only from
    // using that code with the set entry.
    EXPECT_EQ(setInfo(-1, 5, 4116, static_cast<std::uint32_t>(record.size()), record.data()), 2309u);
    Bytes broken = RecordWithDisagreeingWord();
    EXPECT_EQ(setInfo(-1, 5, 4113, static_cast<std::uint32_t>(broken.size()), broken.data()), 2308u);
}

// The reply keeps the record's size: the texts are cut to the rooms n1 and n2 and the
// dictionary field follows the data text as returned.
TEST_F(UtilityEntries, LookupReplyStaysInsideTheRecordItWasGiven) {
    Bytes record = Record("demodata", 6, 5);
    const std::size_t size = record.size();
    // Four guard bytes go after the 42 that the call is told about, so a write past the record's
    // end is caught.
    record.resize(size + 4, kGuard);
    ASSERT_EQ(GetInfo(4116, record, static_cast<std::uint32_t>(size), record, static_cast<std::uint32_t>(size)), 0u);

    const std::string data = (data_ / "databases/DEMODATA/data").string();
    const std::string dictionary = (data_ / "databases/DEMODATA/dict").string();
    EXPECT_EQ(Word(record, 0), 5u);
    EXPECT_EQ(Word(record, 2), 6u);
    EXPECT_EQ(std::string(record.begin() + 16, record.begin() + 24), "DEMODATA");
    EXPECT_EQ(Word(record, 25), 8u);
    EXPECT_EQ(std::string(record.begin() + 27, record.begin() + 32), data.substr(0, 5));
    EXPECT_EQ(record[32], 0);
    // The data text is cut to 5 characters, so its field ends at 32 and the dictionary's length
    // word is at 33, with 6 + 3 = 9.
    EXPECT_EQ(Word(record, 33), 9u);
    EXPECT_EQ(std::string(record.begin() + 35, record.begin() + 41), dictionary.substr(0, 6));
    EXPECT_EQ(record[41], 0);
    EXPECT_EQ(Bytes(record.begin() + size, record.end()), Bytes(4, kGuard));
}

TEST_F(UtilityEntries, NamesListFillsOnlyItsRoom) {
    Bytes list(40, kGuard);
    PutWord(list, 0, 30);
    // Clears the 30 bytes of room and the terminator after it, which makes 33 with the length
    // word. The empty first slot asks for the list from its beginning.
    std::fill(list.begin() + 2, list.begin() + 33, 0);
    EXPECT_EQ(GetInfo(4117, list, 33, list, 33), 2300u);
    // Room for 30 bytes holds one slot, so the length comes back as 20 and the other 10 bytes stay
    // zero.
    EXPECT_EQ(Word(list, 0), 20u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.data() + 2)), "DEMODATA");
    EXPECT_EQ(Bytes(list.begin() + 22, list.begin() + 32), Bytes(10, 0));
    EXPECT_EQ(Bytes(list.begin() + 33, list.end()), Bytes(7, kGuard));
}

TEST_F(UtilityEntries, VersionAnswersOnlyForAKindThatAnswers) {
    auto getVersion = Entry<GetVersionFn>("_DBUGetVersion$20");
    Bytes area(20, kGuard);
    EXPECT_EQ(getVersion(-1, 5, 0, 20, area.data()), 2304u);
    EXPECT_EQ(getVersion(-1, 1, 0, 20, area.data()), 2304u);
    EXPECT_EQ(area, Bytes(20, kGuard));

    RunWorkstation();
    // A length of 4 has room for just the two words, and the 16 bytes after them must keep the
    // guard.
    EXPECT_EQ(getVersion(-1, 5, 0, 4, area.data()), 0u);
    EXPECT_EQ(Word(area, 0), 3u);
    EXPECT_EQ(Word(area, 2), 20u);
    EXPECT_EQ(Bytes(area.begin() + 4, area.end()), Bytes(16, kGuard));
    EXPECT_EQ(getVersion(-1, 1, 0, 20, area.data()), 2304u);
    EXPECT_EQ(getVersion(-1, 5, 1, 20, area.data()), 2309u);
}

TEST_F(UtilityEntries, StartsAreCountedAndStopsNeverFail) {
    auto start = Entry<CellFn>("_DBUStart$4");
    auto stop = Entry<CellFn>("_DBUStop$4");
    auto count = Entry<CountFn>("KstrUpiStartCount");
    std::uint32_t one = 1, zero = 0;
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(start(&one), 0u);
    EXPECT_EQ(start(&one), 0u);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(stop(&zero), 0u);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(stop(&zero), 0u);
    // One stop more than there were starts still succeeds, and the count stays at 0 instead of
    // going negative.
    EXPECT_EQ(stop(&zero), 0u);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(start(nullptr), 2308u);
    EXPECT_EQ(count(), 0);
}

TEST_F(UtilityEntries, SessionsOpenForAnAnsweringKindAndCloseOnce) {
    auto connect = Entry<ConnectFn>("_DBUConnect$16");
    auto disconnect = Entry<DisconnectFn>("_DBUDisconnect$4");
    std::int32_t session = 0;
    EXPECT_EQ(connect(-1, 5, nullptr, &session), 2304u);
    RunWorkstation();
    ASSERT_EQ(connect(-1, 5, nullptr, &session), 0u);
    // The kind answers by now, so the refusal is due to the missing session cell.
    EXPECT_EQ(connect(-1, 5, nullptr, nullptr), 2308u);
    EXPECT_EQ(disconnect(session), 0u);
    EXPECT_EQ(disconnect(session), 2312u);
}

}  // namespace
