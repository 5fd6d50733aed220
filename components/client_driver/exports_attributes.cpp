// SQLSetEnvAttr, SQLGetEnvAttr, SQLSetConnectAttr and SQLGetConnectAttr.
#include "attributes.h"
#include "entry.h"
#include "exports.h"
#include "handles.h"

using namespace kstr::clidr;

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV henv, SQLINTEGER attribute, SQLPOINTER value,
                                                  SQLINTEGER /*stringLength*/) {
    return OnEnvironment(henv, [&](Environment& environment) -> SQLRETURN {
        return SetEnvironmentAttribute(environment, attribute, value);
    });
}

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV henv, SQLINTEGER attribute, SQLPOINTER value,
                                                  SQLINTEGER bufferLength, SQLINTEGER* stringLength) {
    return OnEnvironment(henv, [&](Environment& environment) -> SQLRETURN {
        return GetEnvironmentAttribute(environment, attribute, value, bufferLength, stringLength);
    });
}

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC hdbc, SQLINTEGER attribute, SQLPOINTER value,
                                                      SQLINTEGER stringLength) {
    return OnConnection(hdbc, [&](ConnectionHandle& handle) -> SQLRETURN {
        return SetConnectionAttribute(handle, attribute, value, stringLength);
    });
}

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC hdbc, SQLINTEGER attribute, SQLPOINTER value,
                                                      SQLINTEGER bufferLength, SQLINTEGER* stringLength) {
    return OnConnection(hdbc, [&](ConnectionHandle& handle) -> SQLRETURN {
        return GetConnectionAttribute(handle, attribute, value, bufferLength, stringLength);
    });
}
