#include "odbc_sandbox.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace odbcenv {
namespace {

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

void UseSystemFolderOfThisProcess(const std::filesystem::path& etc) {
    namespace fs = std::filesystem;
    const auto& folder = OdbcSandbox::SystemFolder();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    fs::create_directory_symlink(folder, etc);
}

}  // namespace

// unixODBC takes the ODBCSYSINI folder once per process and keeps it. Every sandbox of the
// process therefore has the same folder behind its "etc", emptied and written afresh by each.
// Only the process that made the folder removes it: a forked child that exits leaves it.
const std::filesystem::path& OdbcSandbox::SystemFolder() {
    struct ProcessFolder {
        ProcessFolder() : owner(::getpid()) {
            char pattern[] = "/tmp/talsetup-odbcsysini-XXXXXX";
            if (::mkdtemp(pattern) != nullptr) path = pattern;
        }
        ~ProcessFolder() {
            std::error_code error;
            if (::getpid() == owner && !path.empty()) std::filesystem::remove_all(path, error);
        }
        pid_t owner;
        std::filesystem::path path;
    };
    static const ProcessFolder folder;
    return folder.path;
}

OdbcSandbox::OdbcSandbox(const std::string& engine) {
    namespace fs = std::filesystem;
    UseSystemFolderOfThisProcess(root_ / "etc");
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "data");
    const std::string lib = testenv::BuildLibDir();
    testenv::WriteFile(root_ / "etc" / "odbcinst.ini",
                       std::string("[") + kDriver + "]\n"
                       "Description=Kestrine ODBC Engine Interface\n"
                       "Driver=" + lib + "/libtalclidr.so\n"
                       "Setup=" + lib + "/libtalsetup.so\n"
                       "Setup64=" + lib + "/libtalsetup.so\n\n"
                       "[" + kClientDriver + "]\n"
                       "Description=Kestrine ODBC Client Interface\n"
                       "Driver=" + lib + "/libtalclidr.so\n");
    testenv::WriteFile(SystemIni(), "");
    testenv::WriteFile(UserIni(), "");
    testenv::WriteFile(DataDir() / "engine.ini", engine);
    env_.push_back(std::make_unique<testenv::ScopedEnv>("ODBCSYSINI", SystemFolder().string()));
    env_.push_back(std::make_unique<testenv::ScopedEnv>("ODBCINI", UserIni().string()));
    env_.push_back(std::make_unique<testenv::ScopedEnv>("HOME", (root_ / "home").string()));
    env_.push_back(std::make_unique<testenv::ScopedEnv>("KSTR_DATA_DIR", DataDir().string()));
    env_.push_back(std::make_unique<testenv::ScopedEnv>("KSTR_DISP_LOAD_ERRS", nullptr));
    // A test run from a terminal must never bring the dialogs up on it; the terminal tests ask
    // for it themselves.
    env_.push_back(std::make_unique<testenv::ScopedEnv>("TALSETUP_TERMINAL", "none"));
    // Nor on the desktop of the session that runs them; the desktop tests set a display of
    // their own after the sandbox is made.
    env_.push_back(std::make_unique<testenv::ScopedEnv>("DISPLAY", nullptr));
    env_.push_back(std::make_unique<testenv::ScopedEnv>("WAYLAND_DISPLAY", nullptr));
    env_.push_back(std::make_unique<testenv::ScopedEnv>("TALSETUP_FRONTEND", nullptr));
    ForgetWhatTheInstallerRead();
}

// Only an installer already in the process can have read anything; a successful write of a
// file of the sandbox's own (removing a section it does not have) empties its cache.
void OdbcSandbox::ForgetWhatTheInstallerRead() const {
    using WriteProfileString = int (*)(const char*, const char*, const char*, const char*);
    const std::string scratch = (root_ / "forget.ini").string();
    for (const char* installer : {"libodbcinst.so.2", "libiodbcinst.so.2"}) {
        void* library = dlopen(installer, RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr) continue;
        if (auto write = reinterpret_cast<WriteProfileString>(dlsym(library, "SQLWritePrivateProfileString")))
            write("Forget", nullptr, nullptr, scratch.c_str());
        dlclose(library);
    }
}

std::optional<Section> OdbcSandbox::ReadSection(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    std::optional<Section> section;
    bool inside = false;
    while (std::getline(in, line)) {
        std::string text = Trim(line);
        if (text.empty() || text[0] == '#' || text[0] == ';') continue;
        if (text.front() == '[' && text.back() == ']') {
            inside = text.substr(1, text.size() - 2) == name;
            if (inside) section.emplace();
            continue;
        }
        if (!inside) continue;
        size_t equals = text.find('=');
        if (equals == std::string::npos) continue;
        (*section)[Trim(text.substr(0, equals))] = Trim(text.substr(equals + 1));
    }
    return section;
}

OdbcSandbox::Run OdbcSandbox::RunProgram(const std::string& commandLine) const {
    Run run;
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.output.append(buffer, count);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Attributes(const std::vector<std::string>& pairs) {
    std::string text;
    for (const auto& pair : pairs) {
        text += pair;
        text.push_back('\0');
    }
    text.push_back('\0');
    return text;
}

}  // namespace odbcenv
