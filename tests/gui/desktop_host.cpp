// A desktop program that asks for a data source's dialogs with a window of its own, as a GTK or
// Qt administrator does: unixODBC's SQLConfigDataSource with a handle the library never made.
// It says what came back, then what it has left of child processes, and ends by itself:
//   desktop_host REQUEST [KEY=VALUE]...      REQUEST: add, config, remove, add-system, config-system
// prints
//   result 0|1
//   error CODE TEXT                           each installer error, oldest first ("\n" as "\\n")
//   children N [PID STATE NAME]...            its own child processes, zombies included
//   host alive
#include <odbcinst.h>
#include <sql.h>

#include <dirent.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kDriver = "Kestrine ODBC Engine Interface";

// What a toolkit's window is to its own program; to the library only a handle it did not make.
struct ForeignWindow {
    std::array<char, 64> title{"Desktop host"};
};

std::string Escaped(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\n')
            escaped += "\\n";
        else
            escaped.push_back(c);
    }
    return escaped;
}

// The children of this process as /proc shows them: "PID STATE NAME" each.
std::vector<std::string> Children() {
    std::vector<std::string> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    const std::string self = std::to_string(getpid());
    while (const dirent* entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "PID (NAME) STATE PPID ...": the name may hold blanks and parentheses.
        const auto close = line.rfind(')');
        const auto open = line.find('(');
        if (close == std::string::npos || open == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self) children.push_back(pid + " " + state + " " + line.substr(open + 1, close - open - 1));
    }
    closedir(proc);
    return children;
}

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, WORD> requests{{"add", ODBC_ADD_DSN},
                                               {"config", ODBC_CONFIG_DSN},
                                               {"remove", ODBC_REMOVE_DSN},
                                               {"add-system", ODBC_ADD_SYS_DSN},
                                               {"config-system", ODBC_CONFIG_SYS_DSN}};
    if (argc < 2 || requests.count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: desktop_host add|config|remove|add-system|config-system [KEY=VALUE]...\n");
        return 2;
    }
    std::string attributes;
    for (int index = 2; index < argc; ++index) {
        attributes += argv[index];
        attributes.push_back('\0');
    }
    attributes.push_back('\0');

    static ForeignWindow window;
    const BOOL result = SQLConfigDataSource(reinterpret_cast<HWND>(&window), requests.at(argv[1]), kDriver,
                                            attributes.c_str());
    std::printf("result %d\n", result ? 1 : 0);
    for (WORD index = 1; index <= 8; ++index) {
        DWORD code = 0;
        std::array<char, SQL_MAX_MESSAGE_LENGTH + 1> text{};
        WORD length = 0;
        const RETCODE read = SQLInstallerError(index, &code, text.data(), static_cast<WORD>(text.size() - 1), &length);
        if (read != SQL_SUCCESS && read != SQL_SUCCESS_WITH_INFO) break;
        std::printf("error %lu %s\n", static_cast<unsigned long>(code), Escaped(text.data()).c_str());
    }
    const auto children = Children();
    std::printf("children %zu", children.size());
    for (const auto& child : children) std::printf(" [%s]", child.c_str());
    std::printf("\nhost alive\n");
    return 0;
}
