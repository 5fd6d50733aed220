// The engine presence check and the kind it finds, against doubles of the utility library and
// of the engine core bound through the real loader: which questions are asked, in which order
// and with which arguments, and what the kind found is used for.
#include "core/attributes.h"
#include "core/config_dsn.h"
#include "core/engine_presence.h"
#include "core/store_dsn.h"

#include "component_dir.h"
#include "eng_double.h"
#include "upi_double.h"

#include <talwin/resources.h>
#include <talwin/scripted_frontend.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <odbcinst.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// Each test scripts the doubles, runs the real code under test and then compares what the doubles
// recorded. The fixture puts both doubles in a private component folder, so the loader binds the
// same copies that the test scripts. The table-driven test calls the presence check directly, the
// silent test reaches it through ConfigDSN, and the last test skips it by presetting the kind and
// calling StoreDsn. The module handle, the attribute record and the doubles' records are shared by
// the whole process, so tests set up what they rely on before the call.
extern const talwin::ResourceTable gModuleResources;

namespace {

// Also serves as an address inside this module, from which the tests get their module handle.
constexpr const char* kNoEngine =
    "Cannot connect to Kestrine.SQL Server or Kestrine Workstation Engine. Make sure either the "
    "Kestrine.SQL Server is started or Kestrine.SQL Workstation Engine is installed.";

// The questions asked, in order: "version 1", "version 5", "core 26".
std::vector<std::string> Questions() {
    // The core double records its calls in the utility double's list too, so one walk gives the
    // order across both libraries. Other entries are left out.
    std::vector<std::string> asked;
    for (const auto& call : upi_double::Calls()) {
        if (call.entry == "DBUGetVersion") asked.push_back("version " + std::to_string(call.kind));
        if (call.entry == "vtexID") asked.push_back("core " + std::to_string(call.code));
    }
    return asked;
}

// The three statuses are what the doubles answer: 0 is success, anything else a refusal. The
// result is the kind found, 1 or 5, or -1 when there is none.
struct PresenceCase {
    const char* name;
    std::uint32_t kind1;
    std::uint32_t kind5;
    std::uint32_t core;
    bool coreStartsWorkstation;
    int result;
    std::vector<std::string> questions;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const PresenceCase& value, std::ostream* out) { *out << value.name; }

class EnginePresence : public ::testing::TestWithParam<PresenceCase> {
protected:
    void SetUp() override {
        ghInstance = talwin::ModuleFromAddress(reinterpret_cast<const void*>(&kNoEngine));
        talwin::RegisterModuleResources(ghInstance, &gModuleResources);
        // Clears calls and scripts left by an earlier test; from here each kind answers 0 until
        // scripted.
        upi_double::Reset();
        frontEnd.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }

    // Built before SetUp runs, so the environment already points at the doubles when the code
    // under test loads its components.
    enginetest::PrivateComponentDir components{{{"libtalupi_double.so", "UPI", "3.20", "w3"},
                                                {"libtaleng_double.so", "ENG", "1.30", "w3"}}};
    talwin::ScriptedFrontEnd frontEnd;
};

TEST_P(EnginePresence, AsksInItsOrderAndFindsTheKind) {
    const auto& param = GetParam();
    upi_double::ScriptVersion(1, param.kind1);
    upi_double::ScriptVersion(5, param.kind5);
    // Also forgets the core's calls from the previous case, which the utility double's Reset in
    // SetUp does not promise.
    eng_double::Script(param.core, param.coreStartsWorkstation);
    // The answer must be queued first, because the box is raised inside the check.
    if (param.result < 0) frontEnd.AnswerMessageBox(IDOK);

    EXPECT_EQ(CheckEnginePresence(nullptr), param.result);
    EXPECT_EQ(Questions(), param.questions);

    for (const auto& call : upi_double::Calls()) {
        if (call.entry != "DBUGetVersion") continue;
        EXPECT_EQ(call.engine, -1);
        EXPECT_EQ(call.code, 0) << "the version code";
        EXPECT_EQ(call.inLength, 20u) << "the version area's size";
    }
    // Runs zero times when the core was not asked; the comparison of questions above catches a
    // call that is missing.
    for (const auto& call : eng_double::Calls()) {
        EXPECT_EQ(call.operation, 26u);
        EXPECT_EQ(call.position, (std::array<std::uint8_t, 128>{}));
        EXPECT_TRUE(call.dataZeroed);
        EXPECT_EQ(call.dataLength, 75u);
        EXPECT_EQ(call.keyLength, 75u);
        EXPECT_EQ(call.keyNumber, 0u);
        EXPECT_EQ(call.reserved, 0u);
        EXPECT_EQ(call.eighth, 0u);
        EXPECT_EQ(call.ninth, 0u);
        // The 24 bytes not listed are zero, so all 32 are compared.
        const std::array<std::uint8_t, 32> client{0x00, 0x07, 0x4B, 0x4A, 0x4C, 0x41, 0x0D, 0x41};
        EXPECT_EQ(call.clientId, client);
    }

    const auto& boxes = frontEnd.MessageBoxes();
    if (param.result < 0) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kNoEngine);
        EXPECT_EQ(boxes[0].flags, UINT(MB_OK | MB_ICONERROR));
    } else {
        EXPECT_TRUE(boxes.empty());
    }
}

// In CoreStartsTheWorkstation kinds 1 and 5 answer 7, the core answers 0 and lets kind 5 answer,
// and the second "version 5" gets 0, giving 5. In CoreFails the status 20 ends the search without
// that second question.
INSTANTIATE_TEST_SUITE_P(
    Engines, EnginePresence,
    ::testing::Values(
        PresenceCase{"ServerAnswers", 0, 7, 0, false, 1, {"version 1"}},
        PresenceCase{"BothAnswerServerFirst", 0, 0, 0, false, 1, {"version 1"}},
        PresenceCase{"OnlyWorkstationAnswers", 7, 0, 0, false, 5, {"version 1", "version 5"}},
        PresenceCase{"CoreStartsTheWorkstation", 7, 7, 0, true, 5,
                     {"version 1", "version 5", "core 26", "version 5"}},
        PresenceCase{"CoreSucceedsAndKind5StillDoesNotAnswer", 7, 7, 0, false, -1,
                     {"version 1", "version 5", "core 26", "version 5"}},
        PresenceCase{"CoreFails", 7, 7, 20, true, -1, {"version 1", "version 5", "core 26"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A request without a parent window shows nothing, even where someone could be shown a box (a
// front end is current here, as a desktop program's would be): the no-engine text reaches the
// caller as the installer error only, and the request ends at once instead of waiting for a click.
TEST_F(EnginePresence, SilentRequestPostsTheBoxInstead) {
    upi_double::ScriptVersion(1, 7);
    upi_double::ScriptVersion(5, 7);
    eng_double::Script(20, false);

    // The literal's own terminator follows the written one, giving the double null that ends the
    // list.
    const char attributes[] = "DSN=Demo\0DBQ=DEMODATA\0";
    EXPECT_FALSE(ConfigDSN(nullptr, ODBC_ADD_DSN, "Kestrine ODBC Engine Interface", attributes));
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());

    // The installer the library posted to is the process's libodbcinst.
    void* installer = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD only finds a library already in the process, so null here means the installer
    // was never loaded.
    ASSERT_NE(installer, nullptr);
    using InstallerError = RETCODE (*)(WORD, DWORD*, LPSTR, WORD, WORD*);
    auto installerError = reinterpret_cast<InstallerError>(dlsym(installer, "SQLInstallerError"));
    ASSERT_NE(installerError, nullptr);
    DWORD code = 0;
    char text[1025] = {};
    WORD length = 0;
    // Passing one byte less than the zeroed buffer keeps the text terminated.
    EXPECT_EQ(installerError(1, &code, text, sizeof text - 1, &length), SQL_SUCCESS);
    EXPECT_EQ(code, DWORD(ODBC_ERROR_REQUEST_FAILED));
    EXPECT_TRUE(std::string(text).starts_with(kNoEngine)) << text;
    dlclose(installer);
}

TEST(EngineKindUse, TheDatabaseLookupAsksWithTheKindFound) {
    // A plain TEST has no fixture, so the module setup is repeated here.
    ghInstance = talwin::ModuleFromAddress(reinterpret_cast<const void*>(&kNoEngine));
    talwin::RegisterModuleResources(ghInstance, &gModuleResources);
    enginetest::PrivateComponentDir components{{{"libtalupi_double.so", "UPI", "3.20", "w3"}}};
    upi_double::Reset();
    upi_double::Script(2301);  // no such database: the request ends after the lookup

    // Zeroed memory leaves every slot not present except the two filled in below.
    HGLOBAL record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DsnAttributes));
    gpAttributes = static_cast<DsnAttributes*>(GlobalLock(record));
    gpAttributes->slot[KEY_DSN].present = 1;
    std::strcpy(gpAttributes->slot[KEY_DSN].value, "Demo");
    gpAttributes->slot[KEY_DBQ].present = 1;
    std::strcpy(gpAttributes->slot[KEY_DBQ].value, "DEMODATA");
    gszDriver = "Kestrine ODBC Engine Interface";
    gfNewDSN = TRUE;
    gnEngineKind = 5;
    ghEngineSession = -1;

    EXPECT_FALSE(StoreDsn(nullptr));
    // Exactly one call also shows that no version question was asked again.
    ASSERT_EQ(upi_double::Calls().size(), 1u);
    EXPECT_EQ(upi_double::Calls()[0].code, 4116);
    EXPECT_EQ(upi_double::Calls()[0].kind, 5);
    EXPECT_EQ(upi_double::Calls()[0].engine, -1);
    GlobalUnlock(record);
    GlobalFree(record);
}

}  // namespace
