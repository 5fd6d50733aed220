// The translation library named by TranslationDLL. The Driver Manager on this system never
// loads one itself, so the driver does: a connection keeps its translator loaded, and a file
// that cannot be loaded, or that is no translator, is reported as a warning while the
// connection goes on without translation.
#pragma once

#include "shared_library.h"

#include <optional>
#include <string>

namespace kstr::clidr {

struct LoadedTranslator {
    SharedLibrary library;
};

struct TranslatorOutcome {
    std::optional<LoadedTranslator> translator;
    std::string warning;  // empty when the translator was loaded
};

TranslatorOutcome LoadTranslator(const std::string& path);

}  // namespace kstr::clidr
