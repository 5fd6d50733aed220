// The installer error records the library posted, as Wine's trace of SQLPostInstallerError
// shows them (WINEDEBUG=fixme+odbc, written to a file by the run), for as long as Wine's
// SQLPostInstallerError keeps none for SQLInstallerError.
#pragma once

#include "requests.h"

#include <string>
#include <vector>

namespace winetest {

struct PostedRecord {
    InstallerError record;
    bool cut = false;  // the trace shortened the text: what it holds is its beginning
};

// Every record in the trace file, oldest first.
std::vector<PostedRecord> PostedRecords(const std::string& traceFile);

}  // namespace winetest
