// The one table of module names: the Win32 names the library uses and the Linux files behind
// them. Only the platform layer knows this mapping; the library keeps the Windows names.
#pragma once

#include <string>
#include <string_view>

// The layer's own: never exported from libtalwin32.so.
#pragma GCC visibility push(hidden)
namespace talwin {

struct ModuleLocation {
    enum class Kind {
        BuiltInVersion,  // "version.dll": the layer's own version functions
        File,            // a path or a name for the system's search
    };
    Kind kind = Kind::File;
    std::string path;
};

// The ODBC installer and Driver Manager of one family, by the names the loader knows them by.
struct OdbcFamily {
    std::string_view installer;      // "odbccp32.dll"
    std::string_view driverManager;  // "ODBC32.dll"
};

// The family of the installer that the process has loaded: iODBC's when its installer is
// loaded, else unixODBC's (loaded, or the system's copy to load). Asked afresh on each call.
const OdbcFamily& ProcessOdbcFamily();

// Maps a Win32 module or file name to where it lives here. Names of the table are compared
// without regard to case; a folder in front of one is kept ("\\" becomes "/").
ModuleLocation LocateModule(std::string_view win32Name);

// The Linux path of a file the library names by its Windows name: a module of the table is
// its Linux file ("C:\\dir\\odbccp32.dll" is "C:/dir/libodbcinst.so.2" in a unixODBC
// process), any other name only has its "\\" turned to "/". The file functions all go
// through this.
std::string LinuxFilePath(std::string_view win32Name);

}  // namespace talwin
#pragma GCC visibility pop
