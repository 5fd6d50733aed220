/*
 * Builds a handle's diagnostic records and tells which standard a SQLSTATE comes from. An engine
 * message gets its own bracket first and then takes the same path as the driver's messages, which
 * puts the common prefix in front and adds the record to the list. The two origin functions keep
 * no state, and the subclass answer starts from the class answer.
 */
#include "diagnostics.h"

#include <algorithm>
#include <array>

namespace kstr::clidr {

void Diagnostics::Post(std::string_view state, std::string_view text, std::int32_t nativeError) {
    DiagRecord record;
    record.sqlstate = std::string(state);
    record.nativeError = nativeError;
    record.message.reserve(kMessagePrefix.size() + text.size());
    record.message.append(kMessagePrefix).append(text);
    // The append comes last, so if memory runs out while the texts are built, the list stays as it
    // was.
    records_.push_back(std::move(record));
}

void Diagnostics::PostFromEngine(std::string_view state, std::string_view text, std::int32_t status) {
    std::string withEngine;
    withEngine.reserve(kEnginePrefix.size() + text.size());
    withEngine.append(kEnginePrefix).append(text);
    Post(state, withEngine, status);
}

std::string_view ClassOrigin(std::string_view state) {
    // Classes of the X/Open and ISO standards; IM and HY (and the rest) are ODBC's own.
    const bool isoClass = state.size() >= 2 && state.substr(0, 2) != "IM" && state.substr(0, 2) != "HY";
    return isoClass ? "ISO 9075" : "ODBC 3.0";
}

std::string_view SubclassOrigin(std::string_view state) {
    // The subclasses that ODBC added to ISO classes.
    static constexpr std::array kOdbcSubclasses{
        std::string_view("01S00"), std::string_view("01S01"), std::string_view("01S02"), std::string_view("01S06"),
        std::string_view("01S07"), std::string_view("07S01"), std::string_view("08S01"), std::string_view("21S01"),
        std::string_view("21S02"), std::string_view("25S01"), std::string_view("25S02"), std::string_view("25S03"),
        std::string_view("42S01"), std::string_view("42S02"), std::string_view("42S11"), std::string_view("42S12"),
        std::string_view("42S21"), std::string_view("42S22")};
    // HY000 stops here by its class. 01S02 has an ISO class but stands in the list, so only its
    // subclass is ODBC's; 08001 is ISO in both.
    if (ClassOrigin(state) == "ODBC 3.0") return "ODBC 3.0";
    return std::find(kOdbcSubclasses.begin(), kOdbcSubclasses.end(), state) != kOdbcSubclasses.end() ? "ODBC 3.0"
                                                                                                       : "ISO 9075";
}

}  // namespace kstr::clidr
