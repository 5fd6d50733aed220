#include "dictionary_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kstr::upi {
namespace {

struct DictionaryFile {
    std::string_view name;
    std::string_view contents;
};

// Each file describes the three tables of the dictionary itself, one record a line.
constexpr DictionaryFile kDictionaryFiles[] = {
    {"FILE.DDF",
     "KSTR-DDF 1 FILE\n"
     "# id\ttable\tfile\tflags\n"
     "1\tX$File\tFILE.DDF\t16\n"
     "2\tX$Field\tFIELD.DDF\t16\n"
     "3\tX$Index\tINDEX.DDF\t16\n"},
    {"FIELD.DDF",
     "KSTR-DDF 1 FIELD\n"
     "# id\ttable\tfield\ttype\toffset\tsize\n"
     "1\t1\tXf$Id\tinteger\t0\t2\n"
     "2\t1\tXf$Name\tstring\t2\t20\n"
     "3\t1\tXf$Loc\tstring\t22\t64\n"
     "4\t1\tXf$Flags\tinteger\t86\t2\n"
     "5\t2\tXe$Id\tinteger\t0\t2\n"
     "6\t2\tXe$File\tinteger\t2\t2\n"
     "7\t2\tXe$Name\tstring\t4\t20\n"
     "8\t2\tXe$DataType\tinteger\t24\t1\n"
     "9\t2\tXe$Offset\tinteger\t25\t2\n"
     "10\t2\tXe$Size\tinteger\t27\t2\n"
     "11\t3\tXi$File\tinteger\t0\t2\n"
     "12\t3\tXi$Field\tinteger\t2\t2\n"
     "13\t3\tXi$Number\tinteger\t4\t2\n"
     "14\t3\tXi$Part\tinteger\t6\t2\n"
     "15\t3\tXi$Flags\tinteger\t8\t2\n"},
    {"INDEX.DDF",
     "KSTR-DDF 1 INDEX\n"
     "# file\tfield\tnumber\tpart\tflags\n"
     "1\t1\t0\t0\t0\n"
     "1\t2\t1\t0\t1\n"
     "2\t5\t0\t0\t0\n"
     "2\t6\t1\t0\t1\n"
     "3\t11\t0\t0\t1\n"},
};

bool HasDdfExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ddf";
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Creates the file only if it does not exist ("x"): a dictionary is never written over.
bool WriteNewFile(const std::filesystem::path& path, std::string_view contents, bool& created) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wbx"));
    created = file != nullptr;
    if (!file) return false;
    if (std::fwrite(contents.data(), 1, contents.size(), file.get()) != contents.size()) return false;
    return std::fclose(file.release()) == 0;
}

}  // namespace

bool HasDictionaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (HasDdfExtension(it->path()) && !it->is_directory(error)) return true;
    }
    return false;
}

std::vector<std::filesystem::path> DictionaryFilePaths(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    for (const auto& file : kDictionaryFiles) paths.push_back(folder / file.name);
    return paths;
}

bool WriteDictionaryFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& created) {
    for (const auto& file : kDictionaryFiles) {
        const auto path = folder / file.name;
        bool wasCreated = false;
        const bool written = WriteNewFile(path, file.contents, wasCreated);
        if (wasCreated) created.push_back(path);
        if (!written) return false;
    }
    return true;
}

void RemoveFiles(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        std::error_code error;
        std::filesystem::remove(file, error);
    }
}

}  // namespace kstr::upi
