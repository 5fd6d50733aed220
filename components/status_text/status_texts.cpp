/*
 * Maps an engine status number to the fixed sentence a user is shown for it. The sentences stand
 * in one constant table ordered by number, and the compiler checks that order and the length of
 * each text, so KnownText can search by halves and hand out what it finds without further checks.
 * Nothing is built or changed at run time, so threads may look up texts at once without a lock. A
 * new entry must go in at its numeric place, or the build stops.
 */
#include "status_texts.h"

#include <algorithm>
#include <array>

namespace kstr::status_text {
namespace {

struct StatusText {
    std::uint32_t status;
    // Views a string literal, which lives as long as the program, so a view handed to a caller
    // does not dangle.
    std::string_view text;
};

// Sorted by status, for the binary search below.
constexpr std::array kTexts{
    StatusText{1, "The engine does not know the operation it was asked to carry out."},
    StatusText{2, "The engine could not read or write one of the database's files (an input/output error)."},
    StatusText{3, "One of the database's files is not open in the engine."},
    StatusText{12, "The engine could not find one of the database's files."},
    StatusText{20, "The engine's record manager is not active."},
    StatusText{161, "The engine is not started on this workstation."},
    StatusText{222,
               "There is not enough memory to carry out the request on the catalogue of named databases."},
    StatusText{290, "Dictionary files already exist in the folder where they were asked to be created."},
    StatusText{2300, "The list of named databases was cut short to fit the room given for it."},
    StatusText{2301, "No named database of that name is catalogued."},
    StatusText{2302, "The name is not a valid name for a named database."},
    StatusText{2303, "A named database of that name is already catalogued."},
    StatusText{2304, "No engine of the kind asked for answers."},
    StatusText{2305, "The dictionary folder does not exist."},
    StatusText{2306, "A data file location does not exist, or none was given."},
    StatusText{2307, "The security policy is not one the engine knows."},
    StatusText{2308, "The request on the catalogue of named databases is not well formed."},
    StatusText{2309, "The engine does not know the information asked for."},
    StatusText{2310, "The catalogue of named databases could not be opened, read or written."},
    StatusText{2311, "A dictionary file could not be written."},
    StatusText{2312, "The engine session is not known."},
    StatusText{2313,
               "The dictionary files are shared with a named database that may not share them: a bound "
               "database keeps its dictionary to itself."},
    StatusText{2314,
               "The engine has no data folder: neither KSTR_DATA_DIR nor a home folder of the user is set."},
    StatusText{2315,
               "The engine's data folder cannot be made or written, or it is not a folder of this user's own."},
    StatusText{8004, "The binding rule of an engine component names a platform that is not served here."},
    StatusText{8005,
               "An engine function was called that is not bound: its component could not be loaded or "
               "lacks it."},
    StatusText{8020, "An engine component could not be loaded."},
    StatusText{8024, "An entry of an engine interface has no name."},
    StatusText{8027, "The binding rule of an engine component has no such field."},
    StatusText{8031, "The binding rule of an engine component names a platform that is not known."},
    StatusText{8033, "An engine component lacks a function that it was expected to export."},
    StatusText{8101, "The engine's services handle or event log is not open."},
    StatusText{8102, "A request on the engine's services lacks a required value."},
    StatusText{8103, "The binding rule of an engine component is not well formed."},
    StatusText{8104, "No installed engine component satisfies the binding rule."},
    StatusText{8105, "The registry of installed engine components cannot be read."},
    StatusText{8106, "The room given for an answer of the engine's services is too small."},
    StatusText{8107, "The event source is not installed in the engine's event log."},
    StatusText{8108, "The engine's event log cannot be written."},
    StatusText{8109, "The engine's services ran out of memory."},
    StatusText{65535, "The engine's component loader has no open context."},
};

// Evaluated while compiling, over the whole table, so a misplaced entry costs nothing at run time
// and cannot reach a user.
constexpr bool SortedAndFitting() {
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        // The limit leaves room for the NUL: a text of 250 bytes passes, one of 251 does not.
        if (kTexts[i].text.empty() || kTexts[i].text.size() > kMaxTextLength) return false;
        // Equal neighbours fail as well as falling ones, so a status has one text at most. The
        // test on i keeps the first entry from looking before the table.
        if (i > 0 && kTexts[i - 1].status >= kTexts[i].status) return false;
    }
    return true;
}
static_assert(SortedAndFitting(), "status texts must be sorted by status and fit the caller's buffer");

}  // namespace

std::optional<std::string_view> KnownText(std::uint32_t status) {
    // Finds the first entry whose status is not below the one asked for, which need not be equal
    // to it.
    const auto found = std::ranges::lower_bound(kTexts, status, {}, &StatusText::status);
    // Status 20 stops at its own entry. Status 21 stops at 161, which differs, and 70000 runs to
    // the end, so both give nullopt. The end must be tested first, since it cannot be
    // dereferenced.
    if (found == kTexts.end() || found->status != status) return std::nullopt;
    return found->text;
}

}  // namespace kstr::status_text
