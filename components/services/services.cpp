#include "services.h"

namespace kstr::services {
namespace {

// Constructed when the library is loaded and destroyed when it is unloaded, so that a copy
// loaded again starts afresh.
Services gServices;

}  // namespace

Services::Services() { Note("library loaded"); }

Services::~Services() { Note("library unloaded"); }

Services& Services::Instance() { return gServices; }

void Services::Note(std::string_view text) { EventLog::Append(kOwnSeverity, kOwnSource, text); }

}  // namespace kstr::services
