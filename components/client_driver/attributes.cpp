/*
 * Maps the attribute calls onto fields of the environment and the connection, with one switch for
 * each of the four functions. The setters check a value before storing it, so a refused call
 * leaves the earlier value in place. Refusals go through Refuse, which posts the reason and yields
 * SQL_ERROR, and the getters answer through PutInteger or PutText. Two of the stored connection
 * attributes, accessMode and translationLibrary, are inputs to Connection::Connect, so setting
 * them beforehand shapes the connection it opens.
 */
#include "attributes.h"

#include "out_text.h"

#include <sqlext.h>

#include <cstdint>
#include <string>

namespace kstr::clidr {
namespace {

// The Driver Manager of this system tells a driver whether the application is an ANSI one.
constexpr SQLINTEGER kAnsiApplication = 115;

// Integer attributes arrive in the pointer argument itself.
SQLUINTEGER AsInteger(SQLPOINTER value) {
    // The pointer is never followed: its bits are the number, and the narrowing drops whatever
    // does not fit in SQLUINTEGER.
    return static_cast<SQLUINTEGER>(reinterpret_cast<std::uintptr_t>(value));
}

// A null cell is allowed: the value is skipped and the length still reported, so a caller may ask
// for the size alone.
void PutInteger(SQLPOINTER cell, SQLUINTEGER value, SQLINTEGER* stringLength) {
    if (cell != nullptr) *static_cast<SQLUINTEGER*>(cell) = value;
    StoreLength(stringLength, sizeof(SQLUINTEGER));
}

SQLRETURN PutText(Diagnostics& diagnostics, const std::string& text, SQLPOINTER buffer, SQLINTEGER bufferLength,
                  SQLINTEGER* stringLength) {
    // A negative length matters only when there is a buffer to write to; with a null buffer the
    // call goes on and reports the length.
    if (bufferLength < 0 && buffer != nullptr) {
        diagnostics.Post(sqlstate::kInvalidLength, "The buffer length is negative");
        return SQL_ERROR;
    }
    // The full length is stored before the copy and whatever its result, so a caller told of
    // truncation knows how much text there is. A 20-character path read into a 10-byte buffer
    // still reports 20.
    StoreLength(stringLength, text.size());
    if (CopyOutText(text, buffer, bufferLength)) {
        diagnostics.Post(sqlstate::kRightTruncated, "String data, right truncated");
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

// Always gives SQL_ERROR, which lets a case post its reason and leave the switch in a single
// return.
SQLRETURN Refuse(Diagnostics& diagnostics, std::string_view state, const std::string& text) {
    diagnostics.Post(state, text);
    return SQL_ERROR;
}

// Messages carry the attribute's number, as in "The attribute 115", because an unknown one has no
// name to show.
std::string Named(SQLINTEGER attribute) { return "The attribute " + std::to_string(attribute); }

// For an attribute that the driver knows but whose value is outside the accepted set;
// UnknownAttribute is for the identifier itself.
SQLRETURN InvalidValue(Diagnostics& diagnostics, SQLINTEGER attribute) {
    return Refuse(diagnostics, sqlstate::kInvalidValue, Named(attribute) + " cannot take that value");
}

SQLRETURN UnknownAttribute(Diagnostics& diagnostics, SQLINTEGER attribute) {
    return Refuse(diagnostics, sqlstate::kInvalidAttributeId, Named(attribute) + " is not known to this driver");
}

}  // namespace

SQLRETURN SetEnvironmentAttribute(Environment& environment, SQLINTEGER attribute, SQLPOINTER value) {
    Diagnostics& diagnostics = environment.diagnostics;
    const SQLUINTEGER number = AsInteger(value);
    switch (attribute) {
        case SQL_ATTR_ODBC_VERSION:
            if (number != SQL_OV_ODBC2 && number != SQL_OV_ODBC3 && number != SQL_OV_ODBC3_80)
                return InvalidValue(diagnostics, attribute);
            // Any attempt is refused while connections exist, even one that names the version
            // already in force.
            if (environment.connections != 0)
                return Refuse(diagnostics, sqlstate::kSequenceError,
                              "The ODBC version cannot change while the environment has connections");
            environment.odbcVersion = static_cast<SQLINTEGER>(number);
            return SQL_SUCCESS;
        case SQL_ATTR_CONNECTION_POOLING:
            if (number != SQL_CP_OFF && number != SQL_CP_ONE_PER_DRIVER && number != SQL_CP_ONE_PER_HENV)
                return InvalidValue(diagnostics, attribute);
            // Pooling and the match rule are only checked and remembered here, for
            // GetEnvironmentAttribute to hand back.
            environment.connectionPooling = number;
            return SQL_SUCCESS;
        case SQL_ATTR_CP_MATCH:
            if (number != SQL_CP_STRICT_MATCH && number != SQL_CP_RELAXED_MATCH)
                return InvalidValue(diagnostics, attribute);
            environment.poolMatch = number;
            return SQL_SUCCESS;
        case SQL_ATTR_OUTPUT_NTS:
            // Nothing is stored, since the getter answers SQL_TRUE as a constant.
            if (number == SQL_TRUE) return SQL_SUCCESS;
            return Refuse(diagnostics, sqlstate::kNotImplemented, "Texts are always handed back with a NUL");
        default: return UnknownAttribute(diagnostics, attribute);
    }
}

// The buffer length is ignored because every environment attribute handled here is an integer of
// fixed size.
SQLRETURN GetEnvironmentAttribute(Environment& environment, SQLINTEGER attribute, SQLPOINTER value,
                                  SQLINTEGER /*bufferLength*/, SQLINTEGER* stringLength) {
    switch (attribute) {
        case SQL_ATTR_ODBC_VERSION:
            PutInteger(value, static_cast<SQLUINTEGER>(environment.odbcVersion), stringLength);
            return SQL_SUCCESS;
        case SQL_ATTR_CONNECTION_POOLING: PutInteger(value, environment.connectionPooling, stringLength); return SQL_SUCCESS;
        case SQL_ATTR_CP_MATCH: PutInteger(value, environment.poolMatch, stringLength); return SQL_SUCCESS;
        case SQL_ATTR_OUTPUT_NTS: PutInteger(value, SQL_TRUE, stringLength); return SQL_SUCCESS;
        default: return UnknownAttribute(environment.diagnostics, attribute);
    }
}

SQLRETURN SetConnectionAttribute(ConnectionHandle& handle, SQLINTEGER attribute, SQLPOINTER value,
                                 SQLINTEGER stringLength) {
    Diagnostics& diagnostics = handle.diagnostics;
    ConnectionAttributes& attributes = handle.connection.attributes;
    const bool connected = handle.connection.Connected();
    // Worked out for every attribute but meaningful only for the integer ones; the quiet mode and
    // the translation library use the pointer itself.
    const SQLUINTEGER number = AsInteger(value);
    switch (attribute) {
        case SQL_ATTR_AUTOCOMMIT:
            if (number != SQL_AUTOCOMMIT_ON && number != SQL_AUTOCOMMIT_OFF) return InvalidValue(diagnostics, attribute);
            attributes.autocommit = number;
            return SQL_SUCCESS;
        case SQL_ATTR_ACCESS_MODE:
            if (number != SQL_MODE_READ_ONLY && number != SQL_MODE_READ_WRITE)
                return InvalidValue(diagnostics, attribute);
            // The change is stored even while connected, but Connect derives the connection's
            // readOnly flag from this field once, so a later change does not alter that flag.
            attributes.accessMode = number;
            return SQL_SUCCESS;
        case SQL_ATTR_LOGIN_TIMEOUT:
            // Refused rather than stored, so the value read back stays the one that was set before
            // connecting.
            if (connected)
                return Refuse(diagnostics, sqlstate::kAttributeNotNow, "The login timeout cannot change once connected");
            attributes.loginTimeout = number;
            return SQL_SUCCESS;
        case SQL_ATTR_CONNECTION_TIMEOUT: attributes.connectionTimeout = number; return SQL_SUCCESS;
        case SQL_ATTR_PACKET_SIZE:
            if (connected)
                return Refuse(diagnostics, sqlstate::kAttributeNotNow, "The packet size cannot change once connected");
            attributes.packetSize = number;
            return SQL_SUCCESS;
        case SQL_ATTR_TXN_ISOLATION:
            // Every level is refused, so the value read back remains the default of
            // ConnectionAttributes.
            return Refuse(diagnostics, sqlstate::kNotImplemented, "This driver has no transactions");
        case SQL_ATTR_ASYNC_ENABLE:
            // Switching it off asks for what already holds, so it succeeds without a store; any
            // other value is refused.
            if (number == SQL_ASYNC_ENABLE_OFF) return SQL_SUCCESS;
            return Refuse(diagnostics, sqlstate::kNotImplemented, "This driver runs nothing asynchronously");
        case SQL_ATTR_METADATA_ID:
            if (number != SQL_TRUE && number != SQL_FALSE) return InvalidValue(diagnostics, attribute);
            attributes.metadataId = number;
            return SQL_SUCCESS;
        // Stored as the whole pointer and not as the number, which could lose its upper bits.
        case SQL_ATTR_QUIET_MODE: attributes.quietMode = value; return SQL_SUCCESS;
        case SQL_ATTR_TRANSLATE_LIB: {
            // Connect has already picked and loaded the library by then, so a new path would have
            // no effect on the open connection.
            if (connected)
                return Refuse(diagnostics, sqlstate::kAttributeNotNow,
                              "The translation library is loaded when the connection is made");
            std::string_view path;
            if (!TextArgument(static_cast<const SQLCHAR*>(value), stringLength, path))
                return Refuse(diagnostics, sqlstate::kInvalidLength, "The length of the text is not valid");
            // Copied into a string, because the view refers to text that belongs to the
            // application and may be gone by the time Connect reads it.
            attributes.translationLibrary = std::string(path);
            return SQL_SUCCESS;
        }
        case SQL_ATTR_TRANSLATE_OPTION: attributes.translateOption = number; return SQL_SUCCESS;
        case SQL_ATTR_CURRENT_CATALOG:
            return Refuse(diagnostics, sqlstate::kNotImplemented,
                          "The database is chosen by DBQ when the connection is made");
        // Accepted and dropped; without this case the Driver Manager's notice would fall to the
        // default and post an unknown attribute.
        case kAnsiApplication: return SQL_SUCCESS;
        default: return UnknownAttribute(diagnostics, attribute);
    }
}

SQLRETURN GetConnectionAttribute(ConnectionHandle& handle, SQLINTEGER attribute, SQLPOINTER value,
                                 SQLINTEGER bufferLength, SQLINTEGER* stringLength) {
    Diagnostics& diagnostics = handle.diagnostics;
    const ConnectionAttributes& attributes = handle.connection.attributes;
    const bool connected = handle.connection.Connected();
    switch (attribute) {
        case SQL_ATTR_AUTOCOMMIT: PutInteger(value, attributes.autocommit, stringLength); return SQL_SUCCESS;
        case SQL_ATTR_ACCESS_MODE: PutInteger(value, attributes.accessMode, stringLength); return SQL_SUCCESS;
        case SQL_ATTR_LOGIN_TIMEOUT: PutInteger(value, attributes.loginTimeout, stringLength); return SQL_SUCCESS;
        case SQL_ATTR_CONNECTION_TIMEOUT:
            PutInteger(value, attributes.connectionTimeout, stringLength);
            return SQL_SUCCESS;
        case SQL_ATTR_PACKET_SIZE: PutInteger(value, attributes.packetSize, stringLength); return SQL_SUCCESS;
        // Reading the isolation level works although setting it is refused.
        case SQL_ATTR_TXN_ISOLATION: PutInteger(value, attributes.txnIsolation, stringLength); return SQL_SUCCESS;
        case SQL_ATTR_ASYNC_ENABLE: PutInteger(value, attributes.asyncEnable, stringLength); return SQL_SUCCESS;
        case SQL_ATTR_METADATA_ID: PutInteger(value, attributes.metadataId, stringLength); return SQL_SUCCESS;
        // A constant answer: no field stands behind it, and the setter does not know the
        // attribute.
        case SQL_ATTR_AUTO_IPD: PutInteger(value, SQL_FALSE, stringLength); return SQL_SUCCESS;
        case SQL_ATTR_CONNECTION_DEAD:
            // The sense is inverted: SQL_CD_FALSE means that the connection is alive. It tells
            // only whether an engine session is held; the engine is not asked.
            PutInteger(value, connected ? SQL_CD_FALSE : SQL_CD_TRUE, stringLength);
            return SQL_SUCCESS;
        case SQL_ATTR_TRANSLATE_OPTION: PutInteger(value, attributes.translateOption, stringLength); return SQL_SUCCESS;
        case SQL_ATTR_QUIET_MODE:
            // The cell must have room for a pointer, which PutInteger would fill only in part
            // where pointers are wider than SQLUINTEGER.
            if (value != nullptr) *static_cast<SQLPOINTER*>(value) = attributes.quietMode;
            StoreLength(stringLength, sizeof(SQLPOINTER));
            return SQL_SUCCESS;
        case SQL_ATTR_TRANSLATE_LIB:
            // While connected the library in use is reported, which the connection string or data
            // source may have chosen over the attribute. With the attribute "a.so" and
            // TranslationDLL=b.so, this gives "b.so" when connected and "a.so" before and after.
            return PutText(diagnostics,
                           connected ? handle.connection.Settings().translationLibrary : attributes.translationLibrary,
                           value, bufferLength, stringLength);
        case SQL_ATTR_CURRENT_CATALOG:
            // Needed because the settings are blank without a connection, and an empty database
            // name would otherwise pass for an answer.
            if (!connected) return Refuse(diagnostics, sqlstate::kNotConnected, "The connection is not open");
            return PutText(diagnostics, handle.connection.Settings().database, value, bufferLength, stringLength);
        default: return UnknownAttribute(diagnostics, attribute);
    }
}

}  // namespace kstr::clidr
