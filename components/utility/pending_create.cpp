#include "pending_create.h"

#include "dictionary_files.h"
#include "system_files.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace kstr::upi {
namespace {

constexpr std::string_view kNoteExtension = ".pending";
// The first line of a note that names its files with their identities. Notes of the older
// form (two lines, the name and the folder as typed) prove nothing and are only removed.
constexpr std::string_view kNoteHeader = "kstr-pending-create 2";

// Names and paths may hold any byte; the note keeps each as hex.
std::string ToHex(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 0xF]);
    }
    return hex;
}

std::optional<std::string> FromHex(std::string_view hex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        text.push_back(static_cast<char>(high * 16 + low));
    }
    return text;
}

std::filesystem::path NewNotePath(const std::filesystem::path& dataDir) {
    static std::atomic<unsigned> counter{0};
    return dataDir / ("create-" + std::to_string(kstr::engine::ProcessId()) + "-" + std::to_string(counter++) +
                      std::string(kNoteExtension));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes `text` at the end of the note and flushes it to disk.
bool AppendDurably(const std::filesystem::path& note, const char* mode, std::string_view text) {
    std::unique_ptr<std::FILE, FileCloser> file(kstr::engine::OpenStream(note, mode));
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
                         kstr::engine::FlushStreamToDisk(file.get());
    return std::fclose(file.release()) == 0 && written;
}

[[noreturn]] void FailNote(const std::filesystem::path& note) {
    throw std::filesystem::filesystem_error("cannot write the note of a create", note,
                                            std::make_error_code(std::errc::io_error));
}

struct NotedFile {
    std::filesystem::path path;
    FileIdentity identity;
};

struct Note {
    std::string name;
    std::filesystem::path folder;
    std::string stagingSuffix;
    std::vector<NotedFile> files;
};

// "<key> <hex>[ <rest>]": the text of the hex field and what follows it.
std::optional<std::pair<std::string, std::string>> Field(const std::string& line, std::string_view key) {
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != ' ')
        return std::nullopt;
    const std::string_view rest = std::string_view(line).substr(key.size() + 1);
    const auto space = rest.find(' ');
    const auto text = FromHex(rest.substr(0, space));
    if (!text) return std::nullopt;
    return std::pair{*text, space == std::string_view::npos ? std::string() : std::string(rest.substr(space + 1))};
}

std::optional<Note> ReadNote(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != kNoteHeader) return std::nullopt;
    Note note;
    std::string folder;
    if (!std::getline(in, line)) return std::nullopt;
    if (auto field = Field(line, "name")) note.name = field->first; else return std::nullopt;
    if (!std::getline(in, line)) return std::nullopt;
    if (auto field = Field(line, "folder")) folder = field->first; else return std::nullopt;
    if (!std::getline(in, line)) return std::nullopt;
    if (auto field = Field(line, "staging")) note.stagingSuffix = field->first; else return std::nullopt;
    note.folder = folder;
    // A line cut short by the crash names a file that was never linked: it is left out.
    while (std::getline(in, line) && !in.eof()) {
        const auto field = Field(line, "file");
        const auto identity = field ? IdentityFromText(field->second) : std::nullopt;
        if (identity) note.files.push_back({field->first, *identity});
    }
    return note;
}

// Only a staging name of this create's own (a "." before the file's name, its unique suffix
// after it) or a file whose identity matches the note's is taken away.
void RemoveFilesOf(const Note& note) {
    if (!note.folder.is_absolute() || note.stagingSuffix.empty()) return;
    for (const auto& staging : StagingFilePaths(note.folder, note.stagingSuffix)) {
        std::error_code ignored;
        if (IdentityOf(staging)) std::filesystem::remove(staging, ignored);
    }
    for (const auto& file : note.files) {
        if (!file.path.is_absolute()) continue;
        const auto found = IdentityOf(file.path);
        std::error_code ignored;
        if (found && *found == file.identity) std::filesystem::remove(file.path, ignored);
    }
}

}  // namespace

PendingCreate::PendingCreate(const std::filesystem::path& dataDir, std::string_view name,
                             const std::filesystem::path& dictionaryFolder)
    : note_(NewNotePath(dataDir)), stagingSuffix_(UniqueStagingSuffix()) {
    const std::string text = std::string(kNoteHeader) + "\nname " + ToHex(name) + "\nfolder " +
                             ToHex(dictionaryFolder.string()) + "\nstaging " + ToHex(stagingSuffix_) + "\n";
    if (!AppendDurably(note_, "wbx", text)) {
        std::error_code error;
        std::filesystem::remove(note_, error);
        FailNote(note_);
    }
}

PendingCreate::~PendingCreate() {
    std::error_code error;
    std::filesystem::remove(note_, error);
}

bool PendingCreate::Record(const std::filesystem::path& file, const FileIdentity& identity) {
    return AppendDurably(note_, "ab", "file " + ToHex(file.string()) + " " + ToText(identity) + "\n");
}

void RecoverPendingCreates(const std::filesystem::path& dataDir,
                           const std::function<bool(std::string_view)>& isCatalogued) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(dataDir, error), end; !error && it != end; it.increment(error)) {
        const auto& notePath = it->path();
        if (notePath.extension() != kNoteExtension || notePath.filename().string().rfind("create-", 0) != 0) continue;
        const auto note = ReadNote(notePath);
        if (note && !isCatalogued(note->name)) RemoveFilesOf(*note);
        std::error_code removeError;
        std::filesystem::remove(notePath, removeError);
    }
}

}  // namespace kstr::upi
