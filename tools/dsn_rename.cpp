#include "dsn_rename.h"

#include "data_folder.h"
#include "driver_identity.h"
#include "dsn_list.h"
#include "dsn_requests.h"
#include "exit_status.h"
#include "odbc_ini.h"
#include "odbc_paths.h"
#include "text_rules.h"

#include <odbcinst.h>
#include <sqlext.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kstr::tools {
namespace {

namespace fs = std::filesystem;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The name of a "[name]" line, or nothing for a line of another kind.
std::optional<std::string_view> SectionOfLine(std::string_view line) {
    line = Trimmed(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    return Trimmed(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

std::string_view KeyOfLine(std::string_view line) { return Trimmed(line.substr(0, line.find('='))); }

// The file's lock, the one the setup library's requests take: held on the file that the name
// stands for once it is locked (a request that held it may have put a new file in its place).
class LockedIni {
public:
    explicit LockedIni(const fs::path& file) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            descriptor_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (descriptor_ == -1) return;
            int locked = -1;
            while ((locked = ::flock(descriptor_, LOCK_EX)) == -1 && errno == EINTR) {
            }
            struct stat held {};
            struct stat named {};
            if (locked == 0 && ::fstat(descriptor_, &held) == 0 && ::stat(file.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return;
            const int error = errno;
            ::close(descriptor_);
            descriptor_ = -1;
            if (locked != 0) {
                errno = error;
                return;
            }
        }
    }
    ~LockedIni() {
        if (descriptor_ != -1) ::close(descriptor_);
    }
    LockedIni(const LockedIni&) = delete;
    LockedIni& operator=(const LockedIni&) = delete;

    bool Held() const { return descriptor_ != -1; }

    std::optional<std::string> Text() const {
        std::string text;
        char buffer[8192];
        for (;;) {
            const ssize_t got = ::pread(descriptor_, buffer, sizeof buffer, static_cast<off_t>(text.size()));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return std::nullopt;
            if (got == 0) return text;
            text.append(buffer, static_cast<size_t>(got));
        }
    }

    // The file itself, behind any link, as the setup library writes it.
    fs::path Target() const {
        std::error_code error;
        return fs::read_symlink("/proc/self/fd/" + std::to_string(descriptor_), error);
    }

private:
    int descriptor_ = -1;
};

std::string Quoted(std::string_view name) { return "\"" + PrintableText(name) + "\""; }

}  // namespace

std::string RenamedIniText(std::string_view text, std::string_view from, std::string_view to, bool replace) {
    const bool sameName = EqualsNoCase(from, to);
    std::string out;
    bool renamed = false;
    bool dropping = false;
    bool inList = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        text.remove_prefix(line.size());
        const std::string_view content = line.substr(0, line.find_first_of("\r\n"));
        if (std::optional<std::string_view> section = SectionOfLine(content)) {
            inList = IsReservedSection(*section);
            dropping = replace && !sameName && EqualsNoCase(*section, to);
            if (!renamed && EqualsNoCase(*section, from)) {
                renamed = true;
                dropping = false;
                out += "[" + std::string(to) + "]" + std::string(line.substr(content.size()));
                continue;
            }
        } else if (inList && content.find('=') != std::string_view::npos) {
            const std::string_view key = KeyOfLine(content);
            if (replace && !sameName && EqualsNoCase(key, to)) continue;
            if (EqualsNoCase(key, from)) {
                out += std::string(to) + " = " + std::string(Trimmed(content.substr(content.find('=') + 1))) +
                       std::string(line.substr(content.size()));
                continue;
            }
        }
        if (!dropping) out += line;
    }
    return out;
}

std::optional<std::string> DataSourceNameProblem(std::string_view name) {
    const auto problem = [&](std::string_view why) {
        return Quoted(name) + " cannot be a data source's name: " + std::string(why);
    };
    if (Trimmed(name).empty()) return problem("it is empty");
    if (FirstControlCharacter(name) != std::string_view::npos) return problem("it holds a control character");
    const unsigned char first = static_cast<unsigned char>(name.front());
    if (first < 0x80 && !std::isalpha(first)) return problem("its first character is not a letter");
    if (name.find_first_of("[]{}()?*=!@,;") != std::string_view::npos)
        return problem("it holds one of [ ] { } ( ) ? * = ! @ , ;");
    if (Trimmed(name) != name) return problem("it ends in a blank");
    if (IsUnixOdbcSection(name)) return problem("unixODBC keeps its settings in that section");
    // The installer's own rule, which its SQLWriteDSNToIni applies to every add and rename.
    const std::string text(name);
    if (!SQLValidDSN(text.c_str()))
        return problem(name.size() > SQL_MAX_DSN_LENGTH
                           ? "the installer takes at most " + std::to_string(SQL_MAX_DSN_LENGTH) + " bytes"
                           : std::string("the installer refuses it"));
    return std::nullopt;
}

int RunRename(const Command& command) {
    const std::string& from = *command.name;
    const std::string& to = *command.newName;
    const bool system = command.scope == Scope::System;
    const std::string subject = std::string(system ? "the system data source " : "the data source ") + Quoted(from);
    const auto refuse = [&](const std::string& why) {
        std::cout.flush();
        std::cerr << "kestrine-dsn: " << subject << " was not renamed: " << why << "\n";
        return kFailed;
    };
    if (std::optional<std::string> mistake = SetupMistake(command.scope)) return refuse(*mistake);
    if (std::optional<std::string> bad = DataSourceNameProblem(to)) return refuse(*bad);
    if (from == to) return refuse("NEW is its name already");

    const fs::path file = ScopeIniFile(command.scope);
    LockedIni locked(file);
    if (!locked.Held()) {
        if (errno == ENOENT) return refuse("it is not stored in the " + std::string(system ? "system" : "user") + " odbc.ini");
        return refuse("cannot lock " + PrintableText(file.string()) + ": " + std::strerror(errno));
    }
    const std::optional<std::string> text = locked.Text();
    if (!text) return refuse("cannot read " + PrintableText(file.string()) + ": " + std::strerror(errno));
    const OdbcIni ini = OdbcIni::Parse(*text);
    if (!ini.Readable()) return refuse(PrintableText(file.string()) + " is not a file unixODBC can read");
    if (DataSourceKeys(ini, from).empty()) {
        const Scope other = system ? Scope::User : Scope::System;
        if (StoredDriver(other, from))
            return refuse(std::string("it is a ") + (system ? "user" : "system") + " data source; kestrine-dsn rename" +
                          (system ? "" : " --system") + " " + Quoted(from) + " " + Quoted(to) + " renames it");
        return refuse("it is not stored in the " + std::string(system ? "system" : "user") + " odbc.ini");
    }
    const std::string driver = ini.Value(from, "Driver").value_or("");
    if (!DriverIdentity().IsThisDriver(driver))
        return refuse("it belongs to the driver " + Quoted(driver) + ", not \"" + kEngineDriverName + "\"");
    if (!EqualsNoCase(from, to) && ini.Find(to) != nullptr && !DataSourceKeys(ini, to).empty() && !command.replace)
        return refuse("a data source named " + Quoted(to) + " is stored; --replace replaces it");

    const fs::path target = locked.Target();
    if (target.empty() || !kstr::engine::ReplaceSharedFile(target, RenamedIniText(*text, from, to, command.replace)))
        return refuse("cannot replace " + PrintableText(file.string()) + " whole: " + std::strerror(errno) +
                      "; nothing was changed");
    std::cout << (system ? "System data source " : "Data source ") << Quoted(from) << " renamed to " << Quoted(to)
              << "\n";
    return kDone;
}

}  // namespace kstr::tools
