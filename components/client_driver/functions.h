// The ODBC functions this driver implements, for SQLGetFunctions.
#pragma once

#include <sql.h>

namespace kstr::clidr {

// Fills `supported` as SQLGetFunctions does for `functionId`: one flag, the 100 flags of
// SQL_API_ALL_FUNCTIONS, or the bitmap of SQL_API_ODBC3_ALL_FUNCTIONS. False for a function id
// that is none of these.
bool AnswerFunctions(SQLUSMALLINT functionId, SQLUSMALLINT* supported);

}  // namespace kstr::clidr
