#include "pending_create.h"

#include "dictionary_files.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

namespace kstr::upi {
namespace {

constexpr std::string_view kNoteExtension = ".pending";

// Names and folders may hold any byte; the note keeps each as hex on a line of its own.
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
    return dataDir / ("create-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                      std::string(kNoteExtension));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void FailNote(const std::filesystem::path& note) {
    throw std::filesystem::filesystem_error("cannot write the note of a create", note,
                                            std::make_error_code(std::errc::io_error));
}

}  // namespace

PendingCreate::PendingCreate(const std::filesystem::path& dataDir, std::string_view name,
                             const std::filesystem::path& dictionaryFolder)
    : note_(NewNotePath(dataDir)) {
    const std::string text = ToHex(name) + "\n" + ToHex(dictionaryFolder.string()) + "\n";
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(note_.c_str(), "wbx"));
    if (!file) FailNote(note_);
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
                         std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    if (!written || std::fclose(file.release()) != 0) {
        std::error_code error;
        std::filesystem::remove(note_, error);
        FailNote(note_);
    }
}

PendingCreate::~PendingCreate() {
    std::error_code error;
    std::filesystem::remove(note_, error);
}

void RecoverPendingCreates(const std::filesystem::path& dataDir,
                           const std::function<bool(std::string_view)>& isCatalogued) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(dataDir, error), end; !error && it != end; it.increment(error)) {
        const auto& note = it->path();
        if (note.extension() != kNoteExtension || note.filename().string().rfind("create-", 0) != 0) continue;
        std::ifstream in(note);
        std::string nameLine, folderLine;
        std::getline(in, nameLine);
        std::getline(in, folderLine);
        const auto name = FromHex(nameLine);
        const auto folder = FromHex(folderLine);
        // A note cut short was written before any file: there is nothing to undo.
        if (name && folder && !folder->empty() && !isCatalogued(*name))
            RemoveFiles(DictionaryFilePaths(std::filesystem::path(*folder)));
        std::error_code removeError;
        std::filesystem::remove(note, removeError);
    }
}

}  // namespace kstr::upi
