// talsetup-register: the earlier name of `kestrine-dsn register` and `kestrine-dsn unregister`,
// kept for installer scripts that call it.
#include "driver_registration.h"
#include "exit_status.h"

#include <iostream>
#include <string_view>

namespace {

void Usage(std::ostream& out) {
    out << "Usage: talsetup-register [--lib-dir DIR] [--remove]\n"
           "  Registers the Kestrine drivers with unixODBC (odbcinst.ini in $ODBCSYSINI, or\n"
           "  unixODBC's default folder) and creates an empty system odbc.ini if none exists;\n"
           "  the same as `kestrine-dsn register`.\n"
           "  --lib-dir DIR  folder of libtalsetup.so and the components (default: the\n"
           "                 installed library folder, found from this program's folder)\n"
           "  --remove       unregisters both drivers instead (`kestrine-dsn unregister`)\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Found from the program's own location before the options are read; --lib-dir replaces it.
    std::filesystem::path libDir = kstr::tools::DefaultLibDir();
    bool remove = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // As the last argument, --lib-dir has no value and falls through to the usage error.
        // Otherwise the next argument is taken whatever it looks like, so "--lib-dir --remove"
        // names a folder "--remove", and the last of several folders wins.
        if (arg == "--lib-dir" && i + 1 < argc) {
            libDir = argv[++i];
        } else if (arg == "--remove") {
            remove = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(std::cout);
            return kstr::tools::kDone;
        } else {
            Usage(std::cerr);
            return kstr::tools::kUsage;
        }
    }
    // Nothing is registered or removed until the whole command line has been accepted. With
    // --remove the folder is not used. The name passed here starts the error messages.
    return remove ? kstr::tools::UnregisterDrivers("talsetup-register")
                  : kstr::tools::RegisterDrivers(libDir, "talsetup-register");
}
