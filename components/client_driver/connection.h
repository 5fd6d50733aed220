// One connection of the driver: its attributes, and while connected its engine session and
// its translator.
#pragma once

#include "connection_string.h"
#include "diagnostics.h"
#include "engine_session.h"
#include "translator.h"

#include <sql.h>
#include <sqlext.h>

#include <optional>
#include <string>
#include <vector>

namespace kstr::clidr {

// What a connection was asked for, once the connection string and the data source were read.
struct ConnectionSettings {
    std::string dataSource;  // DSN, or empty for a DRIVER= connection
    std::string driver;
    std::string database;    // DBQ
    std::string translationLibrary;
    std::string translationOption;
    std::string openMode;
    std::string user;
    bool readOnly = false;
};

struct ConnectionAttributes {
    SQLUINTEGER autocommit = SQL_AUTOCOMMIT_ON;
    SQLUINTEGER accessMode = SQL_MODE_READ_WRITE;
    SQLUINTEGER loginTimeout = 0;
    SQLUINTEGER connectionTimeout = 0;
    SQLUINTEGER packetSize = 0;
    SQLUINTEGER txnIsolation = 0;
    SQLUINTEGER asyncEnable = SQL_ASYNC_ENABLE_OFF;
    SQLUINTEGER metadataId = SQL_FALSE;
    SQLPOINTER quietMode = nullptr;
    std::string translationLibrary;
    SQLUINTEGER translateOption = 0;
};

class Connection {
public:
    bool Connected() const { return engine_.has_value(); }

    // Connects as the attributes of a connection string ask, reading the data source's keys
    // for what they leave out; posts every warning and refusal. `completed`, when given,
    // receives the connection string that reconnects to the same database, as
    // SQLDriverConnect hands it back.
    SQLRETURN Connect(const std::vector<Attribute>& pairs, Diagnostics& diagnostics, std::string* completed);
    void Disconnect() noexcept;

    const ConnectionSettings& Settings() const { return settings_; }
    const EngineSession* Engine() const { return engine_ ? &*engine_ : nullptr; }

    ConnectionAttributes attributes;

private:
    ConnectionSettings settings_;
    std::optional<EngineSession> engine_;
    std::optional<LoadedTranslator> translator_;
};

}  // namespace kstr::clidr
