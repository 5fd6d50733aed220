#include "services.h"


namespace kstr::services {
namespace {

// Constructed when the library is loaded and destroyed when it is unloaded, so that a copy
// loaded again starts afresh.
Services gServices;

}  // namespace

// The engine's data folder is the one of the process when the library is loaded: every record
// of this copy goes there, also those written while the process ends, after it may have
// changed its settings or removed the folder.
Services::Services() {
    EventLog::UseDataFolder();
    Note("library loaded");
}

Services::~Services() { Note("library unloaded"); }

Services& Services::Instance() { return gServices; }

void Services::Note(std::string_view text) { EventLog::Append(kOwnSeverity, kOwnSource, text); }

}  // namespace kstr::services
