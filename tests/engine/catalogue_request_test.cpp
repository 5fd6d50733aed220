// The catalogue requests, byte for byte, against a double of the utility library bound through
// the real loader and services component. The double records what it receives and answers
// with scripted replies, hostile ones included. The loader keeps its binding for the life of
// the process, which is why every test runs in a process of its own (ctest, PRE_TEST
// discovery) and sets up its private component folder before the first request.
#include "engine/catalogue.h"

#include "component_dir.h"
#include "upi_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Replies are put together field by field; the requests are checked against literal bytes.
class ByteWriter {
public:
    ByteWriter& Word(unsigned value) {
        bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
        return *this;
    }
    ByteWriter& Raw(std::initializer_list<unsigned> values) {
        for (unsigned value : values) bytes_.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    // The text and NULs up to `width` bytes.
    ByteWriter& Text(std::string_view text, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) bytes_.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
        return *this;
    }
    Bytes bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

Bytes Literal(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class CatalogueRequests : public ::testing::Test {
protected:
    void SetUp() override { upi_double::Reset(); }

    const upi_double::Call& OnlyCall() {
        const auto& calls = upi_double::Calls();
        EXPECT_EQ(calls.size(), 1u);
        static const upi_double::Call none;
        return calls.empty() ? none : calls.back();
    }

    enginetest::PrivateComponentDir components_{{{"libtalupi_double.so", "UPI", "3.20", "w3"}}};
};

// ---- Count (4115) ----

TEST_F(CatalogueRequests, CountSendsTheKindInATwoByteCellAndReadsTheCountBack) {
    upi_double::Script(0, {0x34, 0x12});
    DWORD count = 7;
    ASSERT_EQ(GetNamedDatabaseCount(-1, 5, &count), 0);
    EXPECT_EQ(count, 0x1234u);

    const auto& call = OnlyCall();
    EXPECT_EQ(call.entry, "DBUGetInfo");
    EXPECT_EQ(call.engine, -1);
    EXPECT_EQ(call.kind, 5);
    EXPECT_EQ(call.code, 4115);
    EXPECT_EQ(call.inLength, 2u);
    EXPECT_EQ(call.outLength, 2u);
    EXPECT_TRUE(call.sameBuffer);
    EXPECT_EQ(call.request, (Bytes{5, 0}));
}

TEST_F(CatalogueRequests, FailedCountLeavesTheCountAndReturnsTheStatusUnchanged) {
    upi_double::Script(0x10000 + 2310, {9, 9});
    DWORD count = 7;
    EXPECT_EQ(GetNamedDatabaseCount(-1, 1, &count), 2310);
    EXPECT_EQ(count, 7u);
}

// ---- Names list (4117) ----

TEST_F(CatalogueRequests, ListRequestCarriesTheRoomTheCallersFirstSlotAndZeros) {
    std::vector<char> names(40, 'Z');
    std::memcpy(names.data(), "FIRST-SLOT-TWENTY-CH", 20);
    upi_double::Script(0, {0, 0});
    DWORD length = 40;
    ASSERT_EQ(GetNamedDatabaseList(-1, 1, &length, names.data()), 0);

    const auto& call = OnlyCall();
    EXPECT_EQ(call.code, 4117);
    EXPECT_EQ(call.kind, 1);
    EXPECT_EQ(call.inLength, 43u);
    EXPECT_EQ(call.outLength, 43u);
    EXPECT_TRUE(call.sameBuffer);
    EXPECT_EQ(call.request, Concat({{40, 0}, Literal("FIRST-SLOT-TWENTY-CH"), Bytes(21, 0)}));
    EXPECT_EQ(length, 0u);
}

struct ListReply {
    const char* label;
    std::uint32_t status;
    unsigned returnedLength;  // what the reply claims
    DWORD expectedLength;     // what the caller is told
};

class ListReplies : public CatalogueRequests, public ::testing::WithParamInterface<ListReply> {};

TEST_P(ListReplies, AreCopiedBackCutToTheRoomGiven) {
    const auto& reply = GetParam();
    // The room is 40 bytes; a guard byte behind it must stay as it is.
    const Bytes names = Concat({Literal("ALPHA"), Bytes(15, 0), Literal("BRAVO"), Bytes(15, 0)});
    upi_double::Script(reply.status, Concat({ByteWriter().Word(reply.returnedLength).bytes(), names, Literal("ZZ")}));
    std::vector<char> buffer(41, 0);
    buffer[40] = 'G';
    DWORD length = 40;

    EXPECT_EQ(GetNamedDatabaseList(-1, 5, &length, buffer.data()), static_cast<WORD>(reply.status));
    EXPECT_EQ(length, reply.expectedLength);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + reply.expectedLength),
              Bytes(names.begin(), names.begin() + reply.expectedLength));
    EXPECT_EQ(buffer[40], 'G');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListReplies,
    ::testing::Values(ListReply{"one_name", 0, 20, 20}, ListReply{"cut_list", 2300, 40, 40},
                      ListReply{"claims_more_than_the_room", 0, 0xFFFF, 40},
                      ListReply{"failure_still_copied", 8033, 20, 20},
                      // 222 of the engine's own is a failure like any other: the request went out.
                      ListReply{"engine_out_of_memory_still_copied", 222, 20, 20}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CatalogueRequests, FailedListWithoutReplyGivesBackWhatWasSent) {
    std::vector<char> names(40, 'Z');
    std::memcpy(names.data(), "SENT", 5);
    upi_double::Script(8005);
    DWORD length = 40;
    EXPECT_EQ(GetNamedDatabaseList(-1, 5, &length, names.data()), 8005);
    EXPECT_EQ(length, 40u);
    EXPECT_STREQ(names.data(), "SENT");
    EXPECT_EQ(std::string(names.begin() + 20, names.end()), std::string(20, '\0'));
}

TEST_F(CatalogueRequests, ListRoomSmallerThanASlotReadsOnlyThatRoom) {
    // Exactly 7 bytes: reading the 20 bytes of a whole slot would run past them.
    auto names = std::make_unique<char[]>(7);
    std::memcpy(names.get(), "ABCDEFG", 7);
    upi_double::Script(0, {0, 0});
    DWORD length = 7;
    ASSERT_EQ(GetNamedDatabaseList(-1, 5, &length, names.get()), 0);
    EXPECT_EQ(OnlyCall().request, Concat({{7, 0}, Literal("ABCDEFG"), {0}}));
}

// ---- Names lists larger than one request carries ----

// Name slots "N0000", "N0001"… from `first` on, `count` of them.
Bytes NameSlots(unsigned first, unsigned count) {
    ByteWriter writer;
    for (unsigned i = first; i < first + count; ++i) {
        char name[16];  // room for any unsigned, not only four digits
        std::snprintf(name, sizeof name, "N%04u", i);
        writer.Text(name, 20);
    }
    return writer.bytes();
}

upi_double::Reply NamesReply(std::uint32_t status, unsigned first, unsigned count) {
    return {status, Concat({ByteWriter().Word(count * 20).bytes(), NameSlots(first, count)})};
}

// 3,277 slots: one more than the 16-bit length word can name.
constexpr unsigned kSlotsBeyondOneList = 3277;

TEST_F(CatalogueRequests, LargeRoomIsFilledInRoundsThatContinueAfterTheLastName) {
    const DWORD room = kSlotsBeyondOneList * 20;
    auto names = std::make_unique<char[]>(room);  // exactly the room: the sanitizer sees one byte more
    std::memset(names.get(), 0, room);
    upi_double::ScriptNext({NamesReply(2300, 0, 3276), NamesReply(0, 3276, 1)});
    DWORD length = room;

    ASSERT_EQ(GetNamedDatabaseList(-1, 5, &length, names.get()), 0);
    EXPECT_EQ(length, room);
    EXPECT_EQ(Bytes(names.get(), names.get() + room), NameSlots(0, kSlotsBeyondOneList));

    const auto& calls = upi_double::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].inLength, 65520u + 3);
    EXPECT_EQ(Bytes(calls[0].request.begin(), calls[0].request.begin() + 2), ByteWriter().Word(65520).bytes());
    EXPECT_EQ(calls[1].request, Concat({ByteWriter().Word(20).bytes(), NameSlots(3275, 1), {0}}))
        << "the second request offers the room left and continues after the last name delivered";
}

TEST_F(CatalogueRequests, LargeRoomWhoseFirstRoundTheEngineAnswers222KeepsWhatItDelivered) {
    const DWORD room = 4000 * 20;
    std::vector<char> names(room, 0);
    upi_double::ScriptNext({NamesReply(222, 0, 3276)});
    DWORD length = room;

    EXPECT_EQ(GetNamedDatabaseList(-1, 5, &length, names.data()), 222);
    EXPECT_EQ(length, 3276u * 20) << "the names delivered are handed back with their length";
    EXPECT_EQ(Bytes(names.begin(), names.begin() + length), NameSlots(0, 3276));
    EXPECT_EQ(upi_double::Calls().size(), 1u);
}

struct LargeListCase {
    const char* label;
    upi_double::Reply second;  // the answer to the continuing request
    WORD status;
    unsigned names;            // whole names delivered
};

class LargeListSecondRounds : public CatalogueRequests, public ::testing::WithParamInterface<LargeListCase> {};

TEST_P(LargeListSecondRounds, DeliverOnlyNamesThatFollow) {
    const auto& c = GetParam();
    const DWORD room = 4000 * 20;
    std::vector<char> names(room, 0);
    upi_double::ScriptNext({NamesReply(2300, 0, 3276), c.second});
    DWORD length = room;

    EXPECT_EQ(GetNamedDatabaseList(-1, 5, &length, names.data()), c.status);
    EXPECT_EQ(length, c.names * 20);
    EXPECT_EQ(Bytes(names.begin(), names.begin() + length), NameSlots(0, c.names));
    EXPECT_EQ(Bytes(names.begin() + length, names.end()), Bytes(room - length, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LargeListSecondRounds,
    ::testing::Values(
        LargeListCase{"rest_of_the_list", NamesReply(0, 3276, 100), 0, 3376},
        // An engine that does not read the first slot answers from the start again.
        LargeListCase{"engine_starts_again", NamesReply(2300, 0, 724), 2300, 3276},
        LargeListCase{"engine_repeats_the_last_name", NamesReply(0, 3275, 2), 2300, 3276},
        LargeListCase{"failure_after_the_first_round", NamesReply(2310, 3276, 0), 2310, 3276},
        LargeListCase{"engine_out_of_memory_after_the_first_round", NamesReply(222, 3276, 10), 222, 3286}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Named-database record (4113 create, 4116 lookup) ----

struct RecordCase {
    const char* label;
    const char* name;
    const char* dictionary;
    DWORD dictionaryLength;
    const char* dataLocations;
    DWORD dataLength;
    Bytes expected;
};

class CreateRecords : public CatalogueRequests, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CreateRecords, AreSentThroughSetInfoByteForByte) {
    const auto& record = GetParam();
    NamedDatabaseFlags flags{1, 0, 1, 3, {0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(CreateNamedDatabase(-1, 5, record.name, &flags, record.dictionaryLength, record.dictionary,
                                  record.dataLength, record.dataLocations),
              0);
    const auto& call = OnlyCall();
    EXPECT_EQ(call.entry, "DBUSetInfo");
    EXPECT_EQ(call.engine, -1);
    EXPECT_EQ(call.kind, 5);
    EXPECT_EQ(call.code, 4113);
    EXPECT_EQ(call.inLength, record.expected.size());
    EXPECT_EQ(call.request, record.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateRecords,
    ::testing::Values(
        // N = 2, n1 = 4, n2 = 3: 32 bytes; the dictionary text is filled up with NULs to n1.
        RecordCase{"texts_filled_to_their_lengths", "AB", "/d", 4, "x;y", 3,
                   Bytes{3, 0, 4, 0, 1, 0, 1, 3, 0, 0, 0, 0, 0, 0, 5, 0, 'A', 'B', 0, 6, 0, 'x', ';', 'y', 0,
                         7, 0, '/', 'd', 0, 0, 0}},
        // An empty dictionary is a field of length 3: its length word and one NUL.
        RecordCase{"empty_dictionary", "D", "", 0, "/a", 2,
                   Bytes{2, 0, 0, 0, 1, 0, 1, 3, 0, 0, 0, 0, 0, 0, 4, 0, 'D', 0, 5, 0, '/', 'a', 0, 3, 0, 0}},
        // A text longer than its length is cut to it, and still closed by a NUL.
        RecordCase{"text_cut_to_its_length", "D", "/dict", 2, "abcdef", 3,
                   Bytes{3, 0, 2, 0, 1, 0, 1, 3, 0, 0, 0, 0, 0, 0, 4, 0, 'D', 0, 6, 0, 'a', 'b', 'c', 0, 5, 0,
                         '/', 'd', 0}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CatalogueRequests, CreateStatusIsReturnedUnchanged) {
    upi_double::Script(2313);
    EXPECT_EQ(CreateNamedDatabase(-1, 1, "DB", &gDatabaseFlags, 2, "/d", 2, "/d"), 2313);
}

TEST_F(CatalogueRequests, CreateWhoseTextsTheLengthWordsCannotCarryIsNotSent) {
    const std::string dictionary(70000, 'd');
    EXPECT_EQ(CreateNamedDatabase(-1, 5, "DB", &gDatabaseFlags, 70000, dictionary.c_str(), 2, "/d"), 222);
    EXPECT_TRUE(upi_double::Calls().empty());
}

// The caller's buffers of a lookup, each allocated to its exact size so that a copy past one
// is a fault the sanitizer sees; they start filled with '#'.
struct LookupBuffers {
    LookupBuffers(const char* nameText, DWORD dictionaryRoom, DWORD dataRoom)
        : name(std::make_unique<char[]>(513)),
          dictionary(std::make_unique<char[]>(dictionaryRoom)),
          data(std::make_unique<char[]>(dataRoom)),
          dictionaryLength(dictionaryRoom),
          dataLength(dataRoom) {
        std::memset(name.get(), 0, 513);
        std::strcpy(name.get(), nameText);
        std::memset(dictionary.get(), '#', dictionaryRoom);
        std::memset(data.get(), '#', dataRoom);
        std::memset(&flags, 0x77, sizeof flags);
    }
    WORD Lookup() {
        return GetNamedDatabaseInfo(-1, 5, name.get(), &flags, &dictionaryLength, dictionary.get(), &dataLength,
                                    data.get());
    }

    std::unique_ptr<char[]> name, dictionary, data;
    DWORD dictionaryLength, dataLength;
    NamedDatabaseFlags flags;
};

TEST_F(CatalogueRequests, LookupSendsTheRecordThroughGetInfoInOneBuffer) {
    LookupBuffers buffers("DEMO", 4, 5);
    upi_double::Script(2301);
    EXPECT_EQ(buffers.Lookup(), 2301);

    const auto& call = OnlyCall();
    EXPECT_EQ(call.entry, "DBUGetInfo");
    EXPECT_EQ(call.code, 4116);
    EXPECT_EQ(call.inLength, 36u);
    EXPECT_EQ(call.outLength, 36u);
    EXPECT_TRUE(call.sameBuffer);
    // The caller's areas go along as texts of at most their sizes: here they hold no NUL, so
    // each is taken whole, and not a byte beyond.
    EXPECT_EQ(call.request, Concat({{5, 0, 4, 0}, Bytes(10, 0x77), {7, 0}, Literal("DEMO"), {0, 8, 0}, Literal("#####"),
                                    {0, 7, 0}, Literal("####"), {0}}));
    // A failed lookup copies nothing back.
    EXPECT_EQ(buffers.dictionaryLength, 4u);
    EXPECT_EQ(buffers.dataLength, 5u);
    EXPECT_EQ(buffers.dictionary[0], '#');
    EXPECT_EQ(buffers.data[0], '#');
    EXPECT_EQ(buffers.flags.bound, 0x77);
}

TEST_F(CatalogueRequests, LookupRoomBeyondSixteenBitsAsksForTheMostTheWordsName) {
    LookupBuffers buffers("DEMO", 100000, 5);
    upi_double::Script(2301);
    EXPECT_EQ(buffers.Lookup(), 2301);
    const auto& request = OnlyCall().request;
    ASSERT_EQ(request.size(), 4u + 65532 + 5 + 23);
    EXPECT_EQ(request[2], 0xFC);
    EXPECT_EQ(request[3], 0xFF);
}

// A reply in the record's layout: name field as sent (N = 4), then the data and dictionary
// fields placed by the data length that the reply claims.
Bytes RecordReply(unsigned dataLength, unsigned dictionaryLength, std::string_view name, std::string_view data,
                  std::string_view dictionary) {
    return ByteWriter()
        .Word(dataLength)
        .Word(dictionaryLength)
        .Raw({1, 1, 0, 3, 0, 0, 0, 0, 0, 0})
        .Word(7)
        .Text(name, 5)
        .Word(dataLength + 3)
        .Text(data, data.size() + 1)
        .Word(dictionaryLength + 3)
        .Text(dictionary, dictionary.size() + 1)
        .bytes();
}

TEST_F(CatalogueRequests, LookupReplyIsCopiedIntoTheCallersArguments) {
    LookupBuffers buffers("DEMO", 4, 5);
    upi_double::Script(0, RecordReply(1, 2, "demo", "p", "ab"));
    ASSERT_EQ(buffers.Lookup(), 0);
    EXPECT_STREQ(buffers.name.get(), "demo");
    EXPECT_STREQ(buffers.data.get(), "p");
    EXPECT_STREQ(buffers.dictionary.get(), "ab");
    EXPECT_EQ(buffers.dataLength, 1u);
    EXPECT_EQ(buffers.dictionaryLength, 2u);
    EXPECT_EQ(buffers.flags.bound, 1);
    EXPECT_EQ(buffers.flags.integrityEnforced, 1);
    EXPECT_EQ(buffers.flags.createDictionary, 0);
    EXPECT_EQ(buffers.flags.securityPolicy, 3);
}

struct HostileRecord {
    const char* label;
    Bytes reply;
    const char* data;
    const char* dictionary;
};

class HostileLookupReplies : public CatalogueRequests, public ::testing::WithParamInterface<HostileRecord> {};

// The record is 36 bytes (N 4, n1 4, n2 5); whatever the reply claims, nothing is read past it
// and nothing is written past the caller's buffers, and the lengths handed back fit them.
TEST_P(HostileLookupReplies, AreReadOnlyInsideTheRecordAndCutToTheCallersBuffers) {
    LookupBuffers buffers("DEMO", 4, 5);
    upi_double::Script(0, GetParam().reply);
    ASSERT_EQ(buffers.Lookup(), 0);
    EXPECT_STREQ(buffers.data.get(), GetParam().data);
    EXPECT_STREQ(buffers.dictionary.get(), GetParam().dictionary);
    EXPECT_LE(buffers.dataLength, 5u);
    EXPECT_LE(buffers.dictionaryLength, 4u);
    EXPECT_LT(std::strlen(buffers.name.get()), 513u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileLookupReplies,
    ::testing::Values(
        // Texts as long as the rooms: each loses its last byte to the closing NUL.
        HostileRecord{"texts_fill_the_rooms", RecordReply(5, 4, "DEMO", "abcde", "wxyz"), "abcd", "wxy"},
        // The data length would put the dictionary field far beyond the record.
        HostileRecord{"data_length_past_the_record",
                      Concat({ByteWriter().Word(0xFFFF).Word(4).Raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Word(7).bytes(),
                              Literal("DEMO"), {0}, ByteWriter().Word(8).bytes(), Literal("abcdefghijklmno")}),
                      "abcd", ""},
        // The dictionary length runs past the record's end.
        HostileRecord{"dictionary_length_past_the_record",
                      Concat({ByteWriter().Word(1).Word(0xFFFF).Raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Word(7).bytes(),
                              Literal("DEMO"), {0}, ByteWriter().Word(4).bytes(), Literal("p"), {0},
                              ByteWriter().Word(2).bytes(), Literal("qrstuvwxyz")}),
                      "p", "qrs"},
        // No NUL anywhere: every text is still closed inside the caller's buffer.
        HostileRecord{"no_terminators", Bytes(36, 'Q'), "QQQQ", ""}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
