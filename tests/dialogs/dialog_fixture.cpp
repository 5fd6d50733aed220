/*
 * Prepares the library's resources and locale for each dialog test and fails the test on a script
 * error or an unused step.
 */
#include "dialog_fixture.h"

#include <clocale>

namespace dialogtest {

DialogTest::DialogTest() {
    coretest::UseLibraryResources();
    setlocale(LC_ALL, "C.UTF-8");
    user.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
}

DialogTest::~DialogTest() { EXPECT_EQ(user.PendingSteps(), 0u) << "scripted steps left unused"; }

BOOL DialogTest::Configure(WORD request, const std::vector<std::string>& pairs) {
    const std::string attributes = odbcenv::Attributes(pairs);
    return ConfigDSN(user.ParentWindow(), request, kDriver, attributes.c_str());
}

void DialogTest::AddToOdbcinst(const std::string& text) {
    const auto file = sandbox.Root() / "etc" / "odbcinst.ini";
    testenv::WriteFile(file, testenv::ReadFile(file) + "\n" + text);
    // The file has just changed on disk, so what the installer read earlier must not answer the
    // next request.
    sandbox.ForgetWhatTheInstallerRead();
}

}  // namespace dialogtest
