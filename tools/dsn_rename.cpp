/*
 * Gives a stored data source another name by rewriting odbc.ini whole rather than asking the
 * installer. RunRename first checks what needs no file, then holds LockedIni from reading until it
 * returns, so the text it checks is the text it rewrites. RenamedIniText is pure line work: it
 * takes that text and returns the new one, which replaces the file only if Unchanged still agrees.
 * Failures inside LockedIni travel to the printed message through errno, so its clean-up steps
 * must preserve it.
 */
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
    // For "[Sales]" the bracket closes at 6, so 5 characters from position 1 give "Sales". Without
    // a closing bracket the rest of the line is the name.
    return Trimmed(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// A line without '=' comes back whole, so callers look for the '=' first.
std::string_view KeyOfLine(std::string_view line) { return Trimmed(line.substr(0, line.find('='))); }

// The file's lock, the one the setup library's requests take: on the folder of the file behind
// any link, which nobody replaces (an editor that saves by a rename puts a new file under the
// name, and a lock on the old one would be a lock on a file nobody reads). Once the folder is
// locked the name must still lead into it; else the lock is taken again where it leads now.
class LockedIni {
public:
    explicit LockedIni(const fs::path& file) : file_(file) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            std::error_code error;
            const fs::path target = fs::canonical(file, error);
            if (error) {
                errno = error.value();
                return;
            }
            const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder == -1) return;
            // flock waits as long as another holder keeps the folder; a signal that interrupts the
            // wait only starts it again.
            int locked = -1;
            while ((locked = ::flock(folder, LOCK_EX)) == -1 && errno == EINTR) {
            }
            if (locked != 0) {
                // close may overwrite errno, and the caller prints the reason flock failed.
                const int failure = errno;
                ::close(folder);
                errno = failure;
                return;
            }
            // The wait for the lock can be long enough for a link to be pointed elsewhere. Only
            // when the name still resolves to the same target does this lock cover the right
            // folder; otherwise it is released and the next attempt starts from the new path.
            if (fs::canonical(file, error) == target && !error) {
                folder_ = folder;
                target_ = target;
                return;
            }
            ::close(folder);
        }
        // Reached when the target moved on every attempt; gives the caller of Held a reason to
        // print.
        errno = EAGAIN;
    }
    ~LockedIni() {
        // Closing the descriptor also gives up the flock.
        if (folder_ != -1) ::close(folder_);
    }
    // A copy would close the same descriptor a second time.
    LockedIni(const LockedIni&) = delete;
    LockedIni& operator=(const LockedIni&) = delete;

    bool Held() const { return folder_ != -1; }

    // The file's text, and what it was when read, so that a change by another program before the
    // new text takes its place is seen.
    std::optional<std::string> Text() {
        // The target was already resolved, so a link found there now was put in its place since;
        // O_NOFOLLOW makes the open fail instead of following it.
        const int descriptor = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor == -1) return std::nullopt;
        std::string text;
        char buffer[8192];
        // Taken before the first byte is read, so a write that lands during the reading also shows
        // up as a difference in Unchanged.
        bool read = ::fstat(descriptor, &read_) == 0;
        while (read) {
            const ssize_t got = ::pread(descriptor, buffer, sizeof buffer, static_cast<off_t>(text.size()));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) read = false;
            if (got <= 0) break;
            text.append(buffer, static_cast<size_t>(got));
        }
        const int failure = errno;
        ::close(descriptor);
        errno = failure;
        // A read that failed midway yields nothing: a partial text written back would cut off the
        // rest of the file.
        if (!read) return std::nullopt;
        return text;
    }

    // Whether the file is still the one Text read: same file, size and last change.
    bool Unchanged() const {
        struct stat now {};
        // Device and inode reveal a file replaced by a rename; the change time reveals an edit
        // whose modification time was set back.
        return ::stat(target_.c_str(), &now) == 0 && now.st_dev == read_.st_dev && now.st_ino == read_.st_ino &&
               now.st_size == read_.st_size && now.st_mtim.tv_sec == read_.st_mtim.tv_sec &&
               now.st_mtim.tv_nsec == read_.st_mtim.tv_nsec && now.st_ctim.tv_sec == read_.st_ctim.tv_sec &&
               now.st_ctim.tv_nsec == read_.st_ctim.tv_nsec;
    }

    // The file itself, behind any link, as the setup library writes it.
    const fs::path& Target() const { return target_; }

private:
    fs::path file_;
    fs::path target_;
    struct stat read_ {};
    int folder_ = -1;
};

std::string Quoted(std::string_view name) { return "\"" + PrintableText(name) + "\""; }

}  // namespace

std::string RenamedIniText(std::string_view text, std::string_view from, std::string_view to, bool replace) {
    // For a change of case only, such as "sales" to "Sales", both names match the same section,
    // and the replace rules below would delete the one being renamed.
    const bool sameName = EqualsNoCase(from, to);
    std::string out;
    bool renamed = false;
    bool dropping = false;
    bool inList = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // The line keeps its ending, so untouched lines are copied byte for byte and a last line
        // without a newline gains none.
        const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        text.remove_prefix(line.size());
        const std::string_view content = line.substr(0, line.find_first_of("\r\n"));
        if (std::optional<std::string_view> section = SectionOfLine(content)) {
            inList = IsReservedSection(*section);
            // Decided afresh at each header, so dropping stops where the next section begins.
            dropping = replace && !sameName && EqualsNoCase(*section, to);
            if (!renamed && EqualsNoCase(*section, from)) {
                renamed = true;
                dropping = false;
                // The ending is put back as found: "[sales]\r\n" becomes "[Orders]\r\n".
                out += "[" + std::string(to) + "]" + std::string(line.substr(content.size()));
                continue;
            }
        } else if (inList && content.find('=') != std::string_view::npos) {
            const std::string_view key = KeyOfLine(content);
            // Without this the list would hold two entries for the new name once the old one is
            // renamed.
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
    // Must come first: front() below needs a name that is not empty.
    if (Trimmed(name).empty()) return problem("it is empty");
    if (FirstControlCharacter(name) != std::string_view::npos) return problem("it holds a control character");
    const unsigned char first = static_cast<unsigned char>(name.front());
    // Bytes from 0x80 up pass, so a name may begin with a non-ASCII UTF-8 letter. A leading blank
    // is refused here, which leaves only a trailing one for the later check.
    if (first < 0x80 && !std::isalpha(first)) return problem("its first character is not a letter");
    // A bracket would not survive the file: "[Sales]x]" reads back as "Sales".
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
    // Both names must be set by the caller; neither is checked here.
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
    // Compared exactly, so a change of case alone goes ahead.
    if (from == to) return refuse("NEW is its name already");

    const fs::path file = ScopeIniFile(command.scope);
    LockedIni locked(file);
    if (!locked.Held()) {
        // A missing odbc.ini stores nothing, so it gets the same answer as a missing section.
        if (errno == ENOENT) return refuse("it is not stored in the " + std::string(system ? "system" : "user") + " odbc.ini");
        return refuse("cannot lock " + PrintableText(file.string()) + ": " + std::strerror(errno));
    }
    const std::optional<std::string> text = locked.Text();
    if (!text) return refuse("cannot read " + PrintableText(file.string()) + ": " + std::strerror(errno));
    const OdbcIni ini = OdbcIni::Parse(*text);
    if (!ini.Readable()) return refuse(PrintableText(file.string()) + " is not a file unixODBC can read");
    if (DataSourceKeys(ini, from).empty()) {
        // The other scope is consulted only to word the refusal; it is never renamed from here.
        const Scope other = system ? Scope::User : Scope::System;
        if (StoredDriver(other, from))
            return refuse(std::string("it is a ") + (system ? "user" : "system") + " data source; kestrine-dsn rename" +
                          (system ? "" : " --system") + " " + Quoted(from) + " " + Quoted(to) + " renames it");
        return refuse("it is not stored in the " + std::string(system ? "system" : "user") + " odbc.ini");
    }
    const std::string driver = ini.Value(from, "Driver").value_or("");
    if (!DriverIdentity().IsThisDriver(driver))
        return refuse("it belongs to the driver " + Quoted(driver) + ", not \"" + kEngineDriverName + "\"");
    // A section of the new name without keys does not count as a stored data source.
    if (!EqualsNoCase(from, to) && ini.Find(to) != nullptr && !DataSourceKeys(ini, to).empty() && !command.replace)
        return refuse("a data source named " + Quoted(to) + " is stored; --replace replaces it");

    // Another program that saved the file since it was read keeps its save: nothing is written over it.
    if (!locked.Unchanged())
        return refuse(PrintableText(file.string()) + " was changed by another program meanwhile; nothing was changed");
    // Writing to the resolved path leaves a link at the odbc.ini name in place.
    const fs::path& target = locked.Target();
    if (target.empty() || !kstr::engine::ReplaceSharedFile(target, RenamedIniText(*text, from, to, command.replace)))
        return refuse("cannot replace " + PrintableText(file.string()) + " whole: " + std::strerror(errno) +
                      "; nothing was changed");
    std::cout << (system ? "System data source " : "Data source ") << Quoted(from) << " renamed to " << Quoted(to)
              << "\n";
    return kDone;
}

}  // namespace kstr::tools
