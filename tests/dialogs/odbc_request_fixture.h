// Requests through unixODBC's SQLConfigDataSource, which loads the installed library, with the
// probing user answering its dialogs; what they stored is read back from the file and with
// unixODBC's own odbcinst. For the tests that link unixODBC's installer.
#pragma once

#include "odbc_sandbox.h"
#include "probing_user.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace dialogtest {

class OdbcRequestTest : public ::testing::Test {
protected:
    OdbcRequestTest() { user.OnFailure([](const std::string& what) { ADD_FAILURE() << what; }); }
    ~OdbcRequestTest() override { EXPECT_EQ(user.PendingSteps(), 0u); }

    BOOL Request(HWND parent, WORD request, const std::vector<std::string>& pairs) {
        const std::string attributes = odbcenv::Attributes(pairs);
        return SQLConfigDataSource(parent, request, kDriver, attributes.c_str());
    }
    BOOL Request(WORD request, const std::vector<std::string>& pairs) {
        return Request(user.ParentWindow(), request, pairs);
    }
    std::optional<odbcenv::Section> Stored(const std::string& name) const {
        return odbcenv::OdbcSandbox::ReadSection(sandbox.UserIni(), name);
    }
    // The data sources unixODBC's odbcinst lists, in name order.
    std::vector<std::string> Listed() const {
        const std::string output = sandbox.RunProgram("odbcinst -q -s").output;
        std::vector<std::string> names;
        for (std::size_t start = 0, end; start < output.size(); start = end + 1) {
            end = std::min(output.find('\n', start), output.size());
            const std::string line = output.substr(start, end - start);
            if (line.size() > 2 && line.front() == '[' && line.back() == ']') names.push_back(line.substr(1, line.size() - 2));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    odbcenv::OdbcSandbox sandbox;
    ProbingUser user;
};

}  // namespace dialogtest
