// What the user's and the system's odbc.ini hold before every request of the targets that go
// through SQLConfigDataSource: data sources of ours and one of another tool, so that a check
// sees any section a request was not about change.
#pragma once

namespace fuzzsupport {

inline constexpr const char* kUserIni =
    "[Kept]\n"
    "Driver=Kestrine ODBC Engine Interface\n"
    "Description=Old one\n"
    "DBQ=DEMODATA\n"
    "OpenMode=-4\n"
    "Trace=On\n"
    "\n"
    "[Other Tool]\n"
    "Driver=/usr/lib/other/libother.so\n"
    "Server=elsewhere\n";

inline constexpr const char* kSystemIni =
    "[Shared]\n"
    "Driver=Kestrine ODBC Engine Interface\n"
    "DBQ=DEMODATA\n"
    "Description=For everyone\n";

}  // namespace fuzzsupport
