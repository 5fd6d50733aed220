/*
 * Recovers posted error records from a text trace. Each line that holds the traced call is split
 * into a decimal code and a quoted string, whose escapes are turned back into characters. The file
 * is read afresh from its start on every call, so a caller who wants the records of one request
 * compares the counts before and after it.
 */
#include "posted_records.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace winetest {
namespace {

constexpr std::string_view kCall = "fixme:odbc:SQLPostInstallerError ";

// The text between the quotes of a traced string, its escapes undone; `cut` when the trace
// shortened it.
std::string TracedText(std::string_view quoted, bool& cut) {
    std::string text;
    // Starts at 1 to step over the opening quote.
    std::size_t i = 1;
    for (; i < quoted.size() && quoted[i] != '"'; ++i) {
        if (quoted[i] != '\\' || i + 1 >= quoted.size()) {
            text.push_back(quoted[i]);
            continue;
        }
        const char next = quoted[++i];
        if (next == 'n') text.push_back('\n');
        else if (next == 't') text.push_back('\t');
        else if (next == 'r') text.push_back('\r');
        else if (next == 'x' && i + 2 < quoted.size()) {
            // Two hex digits follow the x: \x41 becomes "A", and `i` moves on to the last digit.
            text.push_back(static_cast<char>(std::strtol(std::string(quoted.substr(i + 1, 2)).c_str(), nullptr, 16)));
            i += 2;
        } else text.push_back(next);
    }
    // `i` stands on the closing quote here, so the dots are looked for just behind it: "No
    // data"... gives the text No data and sets `cut`. Without a closing quote nothing is left to
    // search and `cut` is false.
    cut = quoted.substr(std::min(i + 1, quoted.size())).starts_with("...");
    return text;
}

}  // namespace

std::vector<PostedRecord> PostedRecords(const std::string& traceFile) {
    std::vector<PostedRecord> records;
    // A file that cannot be opened gives no lines, and so an empty result, not an error.
    std::ifstream in(traceFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The call is looked for anywhere in the line, since other text may stand before it.
        const std::size_t at = line.find(kCall);
        if (at == std::string::npos) continue;
        std::string_view rest = std::string_view(line).substr(at + kCall.size());
        const std::size_t blank = rest.find(' ');
        if (blank == std::string_view::npos) continue;
        PostedRecord posted;
        posted.record.code = static_cast<DWORD>(std::strtoul(std::string(rest.substr(0, blank)).c_str(), nullptr, 10));
        posted.record.text = TracedText(rest.substr(blank + 1), posted.cut);
        records.push_back(posted);
    }
    return records;
}

}  // namespace winetest
