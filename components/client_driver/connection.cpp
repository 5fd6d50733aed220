/*
 * Opens and closes a connection from already parsed keyword pairs. Connect merges the pairs with
 * the data source's keys and the connection's attributes, opens the engine, tries to load a
 * translator, and only then stores the three results in the object. A refusal therefore leaves the
 * object as it was, while lesser problems are posted as warnings and the connection goes on.
 * Disconnect clears those three results but keeps the attributes for the next Connect.
 */
#include "connection.h"

#include "data_source.h"

#include <array>
#include <string_view>

namespace kstr::clidr {
namespace {

namespace keyword {
// These are matched without regard to case, and CompletedString writes them exactly as spelled
// here.
constexpr std::string_view kDataSource = "DSN";
constexpr std::string_view kDriver = "DRIVER";
constexpr std::string_view kDatabase = "DBQ";
constexpr std::string_view kTranslationLibrary = "TranslationDLL";
constexpr std::string_view kTranslationOption = "TranslationOption";
constexpr std::string_view kOpenMode = "OpenMode";
constexpr std::string_view kUser = "UID";
constexpr std::string_view kPassword = "PWD";
}  // namespace keyword

// Keywords that the Driver Manager reads itself and may leave in the string.
constexpr std::array kManagerKeywords{std::string_view("FILEDSN"), std::string_view("SAVEFILE")};
// Compared as text, so "01" or "+1" does not count as 1.
constexpr std::array kOpenModes{std::string_view("0"), std::string_view("1"), std::string_view("-1"),
                                std::string_view("-4")};
constexpr std::string_view kReadOnlyMode = "1";

// A keyword added above must be listed here too, or its use draws the warning for unknown
// keywords.
bool IsKnownKeyword(std::string_view name) {
    for (auto known : {keyword::kDataSource, keyword::kDriver, keyword::kDatabase, keyword::kTranslationLibrary,
                       keyword::kTranslationOption, keyword::kOpenMode, keyword::kUser, keyword::kPassword})
        if (SameKeyword(name, known)) return true;
    for (auto known : kManagerKeywords)
        if (SameKeyword(name, known)) return true;
    return false;
}

// The connection string's value of a keyword; else the data source's key; else nothing.
std::optional<std::string> Setting(const std::vector<Attribute>& attributes, const std::string& dataSource,
                                   std::string_view name) {
    // A keyword that is present wins even with an empty value: "DSN=a;DBQ=" gives an empty
    // database without looking into the data source.
    if (const Attribute* given = FindAttribute(attributes, name)) return given->value;
    if (dataSource.empty()) return std::nullopt;
    return ReadDataSourceKey(dataSource, std::string(name).c_str());
}

// Posts a warning for every keyword the driver does not know.
void WarnOfUnknownKeywords(const std::vector<Attribute>& pairs, Diagnostics& diagnostics) {
    for (const Attribute& attribute : pairs) {
        if (IsKnownKeyword(attribute.keyword)) continue;
        diagnostics.Post(sqlstate::kInvalidAttribute,
                         "The connection string keyword \"" + attribute.keyword + "\" is not known and was ignored");
    }
}

// The data source's name must be read first, since Setting looks the other keys up under it. DSN,
// DRIVER and UID come from the pairs alone.
ConnectionSettings ReadSettings(const std::vector<Attribute>& pairs, const ConnectionAttributes& attributes) {
    ConnectionSettings settings;
    if (const Attribute* dsn = FindAttribute(pairs, keyword::kDataSource)) settings.dataSource = dsn->value;
    if (const Attribute* driver = FindAttribute(pairs, keyword::kDriver)) settings.driver = driver->value;
    settings.database = Setting(pairs, settings.dataSource, keyword::kDatabase).value_or("");
    // The attribute is the last resort, after the string and the data source. An empty
    // TranslationDLL in the string still counts as given and turns the translator off.
    settings.translationLibrary =
        Setting(pairs, settings.dataSource, keyword::kTranslationLibrary).value_or(attributes.translationLibrary);
    settings.translationOption = Setting(pairs, settings.dataSource, keyword::kTranslationOption).value_or("");
    settings.openMode = Setting(pairs, settings.dataSource, keyword::kOpenMode).value_or("");
    if (const Attribute* user = FindAttribute(pairs, keyword::kUser)) settings.user = user->value;
    return settings;
}

// An open mode other than the four is reported and the normal mode used.
void CheckOpenMode(ConnectionSettings& settings, Diagnostics& diagnostics) {
    // Empty stands for the normal mode, so no warning is due.
    if (settings.openMode.empty()) return;
    for (auto mode : kOpenModes)
        if (settings.openMode == mode) return;
    diagnostics.Post(sqlstate::kInvalidAttribute, "The open mode \"" + settings.openMode +
                                                      "\" is not one of 0, 1, -1 and -4; the database is opened in "
                                                      "the normal mode");
    settings.openMode.clear();
}

// A refusal that came from the engine keeps its status as the native error code; one from the
// driver has only its state and text.
void PostRefusal(const EngineRefusal& refusal, Diagnostics& diagnostics) {
    if (refusal.fromEngine)
        diagnostics.PostFromEngine(refusal.sqlstate, refusal.text, static_cast<std::int32_t>(refusal.status));
    else
        diagnostics.Post(refusal.sqlstate, refusal.text);
}

// DSN is written when there is one, otherwise DRIVER in braces. DBQ and TranslationDLL are written
// even when empty, so that a reconnect finds them given and does not fall back to the data source
// or the attribute.
std::string CompletedString(const ConnectionSettings& settings, const std::vector<Attribute>& pairs) {
    std::string completed = settings.dataSource.empty()
                                ? ComposeAttribute(keyword::kDriver, settings.driver, Braces::Always)
                                : ComposeAttribute(keyword::kDataSource, settings.dataSource);
    completed += ComposeAttribute(keyword::kDatabase, settings.database);
    completed += ComposeAttribute(keyword::kTranslationLibrary, settings.translationLibrary);
    if (!settings.translationOption.empty())
        completed += ComposeAttribute(keyword::kTranslationOption, settings.translationOption);
    if (!settings.openMode.empty()) completed += ComposeAttribute(keyword::kOpenMode, settings.openMode);
    if (!settings.user.empty()) completed += ComposeAttribute(keyword::kUser, settings.user);
    // The password goes back to the application that gave it, and is kept nowhere.
    const Attribute* password = FindAttribute(pairs, keyword::kPassword);
    if (password != nullptr && !password->value.empty())
        completed += ComposeAttribute(keyword::kPassword, password->value);
    return completed;
}

}  // namespace

SQLRETURN Connection::Connect(const std::vector<Attribute>& pairs, Diagnostics& diagnostics,
                              std::string* completed) {
    // Warnings come first, so they are on record even if the connection is refused later.
    WarnOfUnknownKeywords(pairs, diagnostics);
    ConnectionSettings settings = ReadSettings(pairs, attributes);
    if (settings.database.empty()) {
        diagnostics.Post(sqlstate::kUnableToConnect,
                         "No database is named: the connection string and the data source give no DBQ");
        return SQL_ERROR;
    }
    CheckOpenMode(settings, diagnostics);
    // Either source is enough: the mode "1" gives read-only even with the access mode at
    // read-write, and the reverse.
    settings.readOnly = settings.openMode == kReadOnlyMode || attributes.accessMode == SQL_MODE_READ_ONLY;

    auto opened = EngineSession::Open(settings.database);
    // Returning here leaves the completed string and the members untouched.
    if (auto* refusal = std::get_if<EngineRefusal>(&opened)) {
        PostRefusal(*refusal, diagnostics);
        return SQL_ERROR;
    }

    std::optional<LoadedTranslator> translator;
    if (!settings.translationLibrary.empty()) {
        TranslatorOutcome outcome = LoadTranslator(settings.translationLibrary);
        // A translator problem is only a warning: the connection opens, with no translator if none
        // came back.
        if (!outcome.warning.empty()) diagnostics.Post(sqlstate::kGeneralWarning, outcome.warning);
        translator = std::move(outcome.translator);
    }

    // Must come before the settings are moved away below.
    if (completed != nullptr) *completed = CompletedString(settings, pairs);
    // From here on Connected() is true.
    engine_.emplace(std::move(std::get<EngineSession>(opened)));
    translator_ = std::move(translator);
    settings_ = std::move(settings);
    return diagnostics.Success();
}

// Harmless when not connected, as resetting an empty optional does nothing.
void Connection::Disconnect() noexcept {
    translator_.reset();
    engine_.reset();
    settings_ = ConnectionSettings();
}

}  // namespace kstr::clidr
