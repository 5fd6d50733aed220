/*
 * Loads a translation library and accepts it only when both conversion entries are found;
 * otherwise the outcome carries a warning and no translator.
 */
#include "translator.h"

namespace kstr::clidr {

TranslatorOutcome LoadTranslator(const std::string& path) {
    TranslatorOutcome outcome;
    std::string error;
    SharedLibrary library = SharedLibrary::Load(path, error);
    if (!library.Loaded()) {
        outcome.warning = "The translation library \"" + path + "\" cannot be loaded (" + error +
                          "); the connection has no translation";
        return outcome;
    }
    // The two conversions every translation library exports.
    if (library.Symbol("SQLDriverToDataSource") == nullptr || library.Symbol("SQLDataSourceToDriver") == nullptr) {
        outcome.warning = "The file \"" + path +
                          "\" is no translation library (it lacks SQLDriverToDataSource or "
                          "SQLDataSourceToDriver); the connection has no translation";
        // Nothing has taken `library` over here, so its destructor unloads the file.
        return outcome;
    }
    // The move leaves the local object without a handle, so the library stays loaded.
    outcome.translator = LoadedTranslator{std::move(library)};
    return outcome;
}

}  // namespace kstr::clidr
