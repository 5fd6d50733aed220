// The program's verdicts: one line per case, "PASS name" or "FAIL name: why", and notes that
// show what was read back, so that a run's output can be read beside the Linux suite's.
#pragma once

#include <string>
#include <string_view>

namespace winetest {

class Report {
public:
    void Pass(std::string_view name);
    void Fail(std::string_view name, std::string_view why);
    void Skip(std::string_view name, std::string_view why);
    // PASS when every failure noted since `Begin` was none.
    void Begin(std::string_view name);
    void Problem(std::string_view why);     // a failure of the case begun
    void End();
    void Note(std::string_view text);       // indented, under the case
    void Known(std::string_view what);      // a known difference of the system met by the case begun
    int Known() const { return known_; }
    int Failures() const { return failures_; }
    int Passes() const { return passes_; }

private:
    std::string current_;
    std::string problems_;
    int failures_ = 0;
    int passes_ = 0;
    int known_ = 0;
};

Report& TheReport();

}  // namespace winetest
