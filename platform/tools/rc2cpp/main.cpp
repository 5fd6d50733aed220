// rc2cpp <script.rc> -o <out.cpp> [-I <dir>]... [--depfile <file>]
//
// Compiles a resource script into the C++ definition of the module's resource table. The
// output is written only when it changes, so that an unchanged script rebuilds nothing.
#include "cpp_writer.h"
#include "preprocessor.h"
#include "script_parser.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An empty path means that the option was not given. The script and the output are required, the
// depfile is optional, and includeDirs keeps the command line's order, which is the search order.
struct Options {
    fs::path script;
    fs::path output;
    fs::path depfile;
    std::vector<fs::path> includeDirs;
};

bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Fetches an option's value by advancing the loop's own i, so that the value is not read
        // again as an argument. Null means the option came last.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (argument == "-o" || argument == "--depfile" || argument == "-I") {
            const char* v = value();
            if (v == nullptr) return false;
            if (argument == "-o") options.output = v;
            else if (argument == "--depfile") options.depfile = v;
            else options.includeDirs.emplace_back(v);
        } else if (options.script.empty()) {
            options.script = argument;
        } else {
            return false;
        }
    }
    return !options.script.empty() && !options.output.empty();
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteIfChanged(const fs::path& file, const std::string& text) {
    std::error_code ignored;
    // Both texts are compared byte for byte; the files are opened in binary mode, so newline
    // translation cannot make equal texts differ. If the file's existence cannot be determined,
    // exists returns false and the file is written.
    if (fs::exists(file, ignored) && Contents(file) == text) return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Make's rule syntax: blanks in names are escaped.
std::string DepfileName(const fs::path& file) {
    std::string escaped;
    for (char c : fs::absolute(file).lexically_normal().string()) {
        if (c == ' ' || c == '#') escaped.push_back('\\');
        if (c == '$') escaped.push_back('$');
        escaped.push_back(c);
    }
    return escaped;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::cerr << "usage: rc2cpp <script.rc> -o <out.cpp> [-I <dir>]... [--depfile <file>]\n";
        // Bad arguments exit with 2, a failure while compiling or writing with 1.
        return 2;
    }
    try {
        rc2cpp::Preprocessor preprocessor(options.includeDirs);
        auto tokens = preprocessor.Run(options.script);
        auto script = rc2cpp::ParseScript(tokens);
        WriteIfChanged(options.output, rc2cpp::WriteResourceSource(script, options.script.filename().string()));
        // This has to follow Run, which collects the files read. If the script does not compile,
        // an existing depfile stays as it was.
        if (!options.depfile.empty()) {
            std::string rule = DepfileName(options.output) + ":";
            for (const auto& file : preprocessor.FilesRead()) rule += " " + DepfileName(file);
            WriteIfChanged(options.depfile, rule + "\n");
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
