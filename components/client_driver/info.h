// SQLGetInfo's answers: what the driver and the engine behind a connection are and can do.
// This driver opens connections and reports on them; it runs no statements, which the
// answers say plainly (no transactions, no cursors, no SQL functions).
#pragma once

#include "handles.h"

#include <sql.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kstr::clidr {

struct InfoRefusal {
    std::string_view sqlstate;
    std::string text;
};

using InfoAnswer = std::variant<std::string, std::uint16_t, std::uint32_t, SQLULEN, InfoRefusal>;

InfoAnswer AnswerInfo(const ConnectionHandle& connection, SQLUSMALLINT infoType);

}  // namespace kstr::clidr
