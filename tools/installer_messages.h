// The installer's error records after a failed call, and how a terminal shows them.
#pragma once

#include <odbcinst.h>

#include <string>
#include <string_view>
#include <vector>

namespace kstr::tools {

struct InstallerRecord {
    DWORD code = 0;
    std::string message;
};

// Every record the installer keeps for its last call, first to last.
std::vector<InstallerRecord> InstallerRecords();

// What an ODBC installer error code means, in plain words ("The name is not valid").
std::string_view InstallerCodeMeaning(DWORD code);

// A record as one line of plain text: its message with line breaks turned into blanks, or, when
// the message is empty, the meaning of its code.
std::string PlainInstallerRecord(const InstallerRecord& record);

}  // namespace kstr::tools
