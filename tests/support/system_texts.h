// Texts of the system's own that the tests of more than one part expect whole.
#pragma once

namespace testenv {

// The engine presence check's message when no engine answers.
inline constexpr const char* kNoEngine =
    "Cannot connect to Kestrine.SQL Server or Kestrine Workstation Engine. Make sure either the "
    "Kestrine.SQL Server is started or Kestrine.SQL Workstation Engine is installed.";

}  // namespace testenv
