/*
 * Answers which ODBC functions the driver has, in the three shapes that a caller can ask for, all
 * derived from one list of ids. A function added to or removed from the driver needs a change in
 * that list only. The caller supplies an output array large enough for the shape requested.
 */
#include "functions.h"

#include <sqlext.h>

#include <algorithm>
#include <array>

namespace kstr::clidr {
namespace {

// Exactly the functions that the driver exports.
constexpr std::array<SQLUSMALLINT, 15> kImplemented{
    SQL_API_SQLALLOCHANDLE,    SQL_API_SQLFREEHANDLE,   SQL_API_SQLCONNECT,       SQL_API_SQLDRIVERCONNECT,
    SQL_API_SQLDISCONNECT,     SQL_API_SQLERROR,        SQL_API_SQLGETDIAGREC,    SQL_API_SQLGETDIAGFIELD,
    SQL_API_SQLGETINFO,        SQL_API_SQLGETFUNCTIONS, SQL_API_SQLSETENVATTR,    SQL_API_SQLGETENVATTR,
    SQL_API_SQLSETCONNECTATTR, SQL_API_SQLGETCONNECTATTR, SQL_API_SQLENDTRAN,
};

// The largest function id that ODBC defines (SQL_API_SQLCANCELHANDLE of ODBC 3.8 is 1550).
constexpr SQLUSMALLINT kLargestFunctionId = SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * 16 - 1;

bool Implements(SQLUSMALLINT id) {
    return std::find(kImplemented.begin(), kImplemented.end(), id) != kImplemented.end();
}

}  // namespace

bool AnswerFunctions(SQLUSMALLINT functionId, SQLUSMALLINT* supported) {
    if (functionId == SQL_API_ODBC3_ALL_FUNCTIONS) {
        std::fill_n(supported, SQL_API_ODBC3_ALL_FUNCTIONS_SIZE, SQLUSMALLINT{0});
        // Each id is one bit: the upper bits select the 16-bit word and the low four the bit in
        // it. SQLGetInfo, id 45, is bit 13 of word 2. The words are cleared first because the bits
        // are only ever added.
        for (SQLUSMALLINT id : kImplemented) supported[id >> 4] |= static_cast<SQLUSMALLINT>(1u << (id & 0xF));
        return true;
    }
    if (functionId == SQL_API_ALL_FUNCTIONS) {
        // ODBC 2's list covers the ids below 100 only.
        for (SQLUSMALLINT id = 0; id < 100; ++id) supported[id] = Implements(id) ? SQL_TRUE : SQL_FALSE;
        return true;
    }
    if (functionId > kLargestFunctionId) return false;
    *supported = Implements(functionId) ? SQL_TRUE : SQL_FALSE;
    return true;
}

}  // namespace kstr::clidr
