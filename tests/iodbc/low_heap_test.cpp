// A build of iODBC that calls strdup() without its prototype keeps only the low 32 bits of each
// copy's pointer, sign-extended, and crashes at the first free() of one whose heap lies at 2 GiB
// or above. The programs that call iODBC in their own process keep their heap below that by
// being linked at a fixed address; a position-independent link would bring the crash back on
// such a build only, so it is caught here on any machine.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// What iODBC's copy of the pointer becomes: its low 32 bits, sign-extended.
bool SurvivesTruncation(const void* pointer) {
    const auto address = reinterpret_cast<std::intptr_t>(pointer);
    return static_cast<std::intptr_t>(static_cast<std::int32_t>(address)) == address;
}

Elf64_Half ElfType(const std::string& program) {
    Elf64_Ehdr header{};
    std::ifstream file(program, std::ios::binary);
    file.read(reinterpret_cast<char*>(&header), sizeof header);
    if (!file || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return ET_NONE;
    return header.e_type;
}

#ifdef TALSETUP_SANITIZER_RUNTIME
constexpr bool kSanitizerOwnsTheHeap = true;
#else
constexpr bool kSanitizerOwnsTheHeap = false;
#endif

TEST(IodbcHostHeap, CopiesOfThisProcessSurviveIodbcsTruncation) {
    if (kSanitizerOwnsTheHeap) GTEST_SKIP() << "the sanitizer's allocator places the heap far above 2 GiB in any link";
    std::unique_ptr<char, decltype(&std::free)> copy(strdup("odbcinst.ini"), &std::free);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SurvivesTruncation(copy.get())) << static_cast<const void*>(copy.get());
}

TEST(IodbcHostHeap, ToolsThatLoadIodbcAreLinkedAtAFixedAddress) {
    for (const char* tool : {"kestrine-dsn", "talsetup-register"}) {
        const std::string program = std::string(TALSETUP_BIN_DIR) + "/" + tool;
        EXPECT_EQ(ElfType(program), ET_EXEC) << program << " is position-independent (or unreadable)";
    }
}

}  // namespace
