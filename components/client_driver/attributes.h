// The environment's and the connection's attributes, as SQLSetEnvAttr, SQLGetEnvAttr,
// SQLSetConnectAttr and SQLGetConnectAttr set and read them. A refusal is posted on the
// handle's diagnostics; the result is the function's return code.
#pragma once

#include "handles.h"

#include <sql.h>

namespace kstr::clidr {

SQLRETURN SetEnvironmentAttribute(Environment& environment, SQLINTEGER attribute, SQLPOINTER value);
SQLRETURN GetEnvironmentAttribute(Environment& environment, SQLINTEGER attribute, SQLPOINTER value,
                                  SQLINTEGER bufferLength, SQLINTEGER* stringLength);

SQLRETURN SetConnectionAttribute(ConnectionHandle& handle, SQLINTEGER attribute, SQLPOINTER value,
                                 SQLINTEGER stringLength);
SQLRETURN GetConnectionAttribute(ConnectionHandle& handle, SQLINTEGER attribute, SQLPOINTER value,
                                 SQLINTEGER bufferLength, SQLINTEGER* stringLength);

}  // namespace kstr::clidr
