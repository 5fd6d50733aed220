// The identity record handed to the engine core when it is asked to start the engine.
#include "core/engine_presence.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

TEST(EngineClientId, LayoutByteForByte) {
    EngineClientId id;
    // The 0xEE fill makes a byte that the function fails to write stand out from a zero it was
    // meant to set.
    std::memset(&id, 0xEE, sizeof(id));
    std::array<BYTE, 16> source;
    // The bytes run from 0xA0 to 0xAF, all different, so a shifted or reordered copy is noticed.
    for (size_t i = 0; i < source.size(); ++i) source[i] = BYTE(0xA0 + i);

    EXPECT_EQ(InitEngineClientId(&id, source.data()), 0);
    const BYTE head[8] = {0x00, 0x07, 0x4B, 0x4A, 0x4C, 0x41, 0x0D, 0x41};
    EXPECT_EQ(std::memcmp(id.bytes, head, 8), 0);
    for (int i = 8; i < 16; ++i) EXPECT_EQ(id.bytes[i], 0) << i;
    EXPECT_EQ(std::memcmp(id.bytes + 16, source.data(), 16), 0);

    // Filled again so that the zeros of the first call cannot pass for those of the second;
    // without a source, bytes 8 to 31 must all be zero.
    std::memset(&id, 0xEE, sizeof(id));
    EXPECT_EQ(InitEngineClientId(&id, nullptr), 0);
    for (int i = 8; i < 32; ++i) EXPECT_EQ(id.bytes[i], 0) << i;
    EXPECT_EQ(sizeof(EngineClientId), 32u);
}

TEST(EngineClientId, NullRecordIsRefused) { EXPECT_EQ(InitEngineClientId(nullptr, nullptr), 1); }

}  // namespace
