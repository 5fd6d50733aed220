// A host of the library's dialogs as a desktop program is one: it asks unixODBC's installer for
// a data source with a window of its own, then says what came of it, the installer's errors
// and how many child processes it has left (zombies included), and ends normally.
//   desktop_host_probe "DSN=name;KEY=value"   (";" between the pairs)
#include <dirent.h>
#include <odbcinst.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const HWND kProgramWindow = reinterpret_cast<HWND>(0x5150);

int ChildProcesses() {
    int children = 0;
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return -1;
    while (dirent* entry = readdir(processes)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid: comm may hold anything but ends at the last ')'.
        auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid()) ++children;
    }
    closedir(processes);
    return children;
}

}  // namespace

int main(int argc, char** argv) {
    std::string attributes = argc > 1 ? argv[1] : "";
    for (char& c : attributes)
        if (c == ';') c = '\0';
    attributes.push_back('\0');
    BOOL done = SQLConfigDataSource(kProgramWindow, ODBC_ADD_DSN, "Kestrine ODBC Engine Interface", attributes.c_str());
    std::printf("result %d\n", done ? 1 : 0);
    for (WORD i = 1; i <= 8; ++i) {
        DWORD code = 0;
        char text[SQL_MAX_MESSAGE_LENGTH] = "";
        WORD length = 0;
        if (SQLInstallerError(i, &code, text, sizeof text, &length) != SQL_SUCCESS) break;
        std::printf("error %u %s\n", static_cast<unsigned>(code), text);
    }
    std::printf("children %d\n", ChildProcesses());
    std::printf("host %d\n", static_cast<int>(getpid()));
    return 0;
}
