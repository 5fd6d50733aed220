// The "Driver" key of a stored data source becomes the client-interface driver file.
#include "library_fixture.h"

#include <ostream>

#include "core/driver_key.h"
#include "odbc_sandbox.h"

#include <clocale>
#include <cstring>

namespace {

struct DriverCase {
    const char* name;
    const char* written;   // what the installer wrote
    const char* expected;  // what is stored back
};

void PrintTo(const DriverCase& value, std::ostream* out) { *out << value.name; }

class DriverKey : public ::testing::TestWithParam<DriverCase> {
protected:
    static void SetUpTestSuite() { setlocale(LC_ALL, "C.UTF-8"); }
};

TEST_P(DriverKey, Rewrite) {
    // odbcinst.ini registers the engine-interface driver in a folder with capitals.
    odbcenv::OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.Root() / "etc" / "odbcinst.ini",
                       "[Kestrine ODBC Engine Interface]\nDriver=/Opt/Kestrine Drivers/libtalengdr.so\n"
                       "[Bare]\nDriver=libtalengdr.so\n"
                       "[Installed on Windows]\nDriver=C:\\Program Files\\Kestrine\\x64\\TALENGDR.DLL\n"
                       "[On a share]\nDriver=\\\\server\\share\\Kestrine\\TALENGDR.DLL\n"
                       "[Drive relative]\nDriver=D:TALENGDR.DLL\n"
                       "[Both separators]\nDriver=C:/Kestrine\\x86/TALENGDR.DLL\n");
    char value[ATTR_VALUE_SIZE];
    std::strcpy(value, GetParam().written);
    RewriteDriverKey(value, "Kestrine ODBC Engine Interface");
    EXPECT_STREQ(value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DriverKey,
    ::testing::Values(
        DriverCase{"WindowsPathInCapitals", "C:\\KESTRINE\\BIN\\TALENGDR.DLL", "c:\\kestrine\\bin\\talclidr.dll"},
        DriverCase{"WindowsPathCutAtFirst", "D:\\TALENGDR.DLL\\TALENGDR.DLL", "d:\\talclidr.dll"},
        DriverCase{"LibraryPathKeepsItsFolder", "/Usr/Lib/Kestrine/LIBTALENGDR.SO", "/Usr/Lib/Kestrine/libtalclidr.so"},
        DriverCase{"DescriptionIsLookedUp", "Kestrine ODBC Engine Interface",
                   "/Opt/Kestrine Drivers/libtalclidr.so"},
        DriverCase{"DescriptionWithoutFolder", "Bare", "libtalclidr.so"},
        // A driver registered with a Windows path keeps its folder, backslashes and all; the
        // client file is named as the platform names it here.
        DriverCase{"RegisteredWindowsPath", "Installed on Windows", "C:\\Program Files\\Kestrine\\x64\\libtalclidr.so"},
        DriverCase{"RegisteredUncPath", "On a share", "\\\\server\\share\\Kestrine\\libtalclidr.so"},
        DriverCase{"RegisteredDriveRelative", "Drive relative", "D:libtalclidr.so"},
        DriverCase{"RegisteredWithBothSeparators", "Both separators", "C:/Kestrine\\x86/libtalclidr.so"},
        DriverCase{"UnregisteredDescription", "Nobody Registered This", "libtalclidr.so"},
        // Nothing read back: the driver given to the request is the one registered.
        DriverCase{"EmptyUsesTheRequestsDriver", "", "/Opt/Kestrine Drivers/libtalclidr.so"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
