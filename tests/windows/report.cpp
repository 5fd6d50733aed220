/*
 * Prints the verdicts and keeps their counts in one object shared by the whole program. A case
 * runs from Begin to End; problems reported between them are gathered, and End turns them into a
 * single PASS or FAIL. Pass, Fail and Skip can also be called alone for a verdict without a case.
 * Output is flushed as it is written, so the lines already printed survive if a later case
 * crashes.
 */
#include "report.h"

#include <cstdio>
#include <string>

namespace winetest {

void Report::Pass(std::string_view name) {
    ++passes_;
    // A string_view need not end in a null, so its length is passed along with it.
    std::printf("PASS %.*s\n", static_cast<int>(name.size()), name.data());
    std::fflush(stdout);
}

void Report::Fail(std::string_view name, std::string_view why) {
    ++failures_;
    std::printf("FAIL %.*s: %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(why.size()), why.data());
    std::fflush(stdout);
}

void Report::Skip(std::string_view name, std::string_view why) {
    // A skipped case enters none of the counts and so does not change the exit status.
    std::printf("SKIP %.*s: %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(why.size()), why.data());
    std::fflush(stdout);
}

void Report::Begin(std::string_view name) {
    current_ = name;
    problems_.clear();
}

void Report::Problem(std::string_view why) {
    // Several problems share one line: "a" and then "b" give "a; b".
    if (!problems_.empty()) problems_ += "; ";
    problems_ += why;
}

void Report::End() {
    if (problems_.empty()) Pass(current_);
    else Fail(current_, problems_);
    current_.clear();
    problems_.clear();
}

void Report::Note(std::string_view text) {
    std::string line;
    for (char c : text) {
        // Each line of the text is indented by itself: "a\r\nb" prints two lines, and a newline at
        // the very end adds no empty one.
        if (c == '\n') {
            std::printf("    %s\n", line.c_str());
            line.clear();
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
    if (!line.empty()) std::printf("    %s\n", line.c_str());
    std::fflush(stdout);
}

void Report::Known(std::string_view what) {
    // Counted apart from failures: a case that meets only known differences still passes.
    ++known_;
    Note("known Wine difference: " + std::string(what));
}

Report& TheReport() {
    static Report report;
    return report;
}

}  // namespace winetest
