/*
 * Looks up built-in help text by a help file name and a context number. The name is first cut down
 * to its last path component and compared with the one file name served here; then a constant
 * table is searched for the number. The result is a small pair of views into string literals, so
 * it stays valid for the life of the process and the caller frees nothing. Nothing here changes
 * after compilation, so lookups need no set-up, order or locking.
 */
#include "help_topics.h"

#include <strings.h>

#include <array>
#include <string>

namespace talwin::help {
namespace {

// One row of the table: the number a caller passes and the topic it selects. Both members must
// stay usable in constant expressions, because the table is constexpr.
struct Entry {
    unsigned long context;
    HelpTopic topic;
};

// The array's type and size are deduced from the rows, so each must be written as Entry. Rows are
// found by their number, not their position, and 0 is an ordinary number here (Create Database),
// not a mark for "no topic". Numbers must be unique, since the first match wins. A blank line
// (\n\n) separates paragraphs, while a single \n, as between the open modes, only breaks a line
// within one.
constexpr std::array kTopics{
    Entry{4, {L"Kestrine ODBC Engine DSN Setup",
              L"A data source is a name that programs use to reach one named database of the "
              L"Kestrine engine through ODBC. This dialog adds a new data source or changes one "
              L"that exists.\n\n"
              L"Data Source Name: the name programs connect with, at most 32 bytes: 32 letters "
              L"of the English alphabet, fewer of other scripts (in UTF-8 a Chinese character takes three). "
              L"The box stops with a bell when the name is full. It must begin with a letter and may not hold any of [ ] { } ( ) ? * = ! @ , ;\n\n"
              L"Description: a note for people, kept with the data source. A new data source "
              L"starts with the driver's name.\n\n"
              L"Database Name: the engine's named database that the data source opens. The list "
              L"holds the named databases of the local engine. Create... makes a new named "
              L"database and chooses it.\n\n"
              L"Options... sets how the database is opened and whether characters are "
              L"translated. Test connects to the chosen database once to show that it answers.\n\n"
              L"OK and Test can be pressed once a name is typed and a database is chosen. OK "
              L"checks the data source and stores it; if another data source already has the "
              L"name, you are asked before it is replaced. Cancel leaves everything as it was."}},
    Entry{1, {L"Options",
              L"DSN Open Mode says how programs that use this data source open its database:\n\n"
              L"Normal: shared, for reading and writing (the usual choice).\n"
              L"Accelerated: for reading and writing, in the engine's faster accelerated mode.\n"
              L"Read Only: no program can change the data through this data source.\n"
              L"Exclusive: the first program to connect holds the database alone.\n\n"
              L"Use OEM/ANSI Conversion translates characters between the OEM character set of "
              L"older programs and the ANSI character set. It can be chosen only when the "
              L"Kestrine OEM to ANSI translator is installed.\n\n"
              L"OK keeps the choices for the data source; they are stored when you press OK in "
              L"the DSN Setup dialog. Cancel forgets them."}},
    Entry{0, {L"Create Database",
              L"Creates a new named database on the local engine and chooses it for the data "
              L"source.\n\n"
              L"Database Name: the new database's name, at most 20 characters, unique on the "
              L"engine.\n\n"
              L"Integrity Enforced: the engine keeps the rules between the database's tables "
              L"(referential integrity and the like).\n\n"
              L"Bound (DDFs created): the database gets data dictionary files of its own that no "
              L"other database may share. An unbound database may use dictionary files that are "
              L"already there; when the folder holds none, you are asked whether to create them.\n\n"
              L"Security policy: Classic (the operating system signs users in and grants rights), "
              L"Mixed (the operating system signs users in, the database grants rights) or "
              L"Database (the database does both).\n\n"
              L"Dictionary Location: the folder for the data dictionary files (Browse... picks it). "
              L"It is also the first of the data file locations.\n\n"
              L"Data File Locations: the folders that hold the database's data files. Add... adds "
              L"one, Delete removes the selected ones (Space selects an entry of the list).\n\n"
              L"OK creates the database and closes the dialog; when the engine refuses, its reason "
              L"is shown and you can change the input and try again."}},
};

// Accepts both separators, so "C:\Help\Talsetup.hlp" and "/opt/help/Talsetup.hlp" both give
// "Talsetup.hlp". The result points into the caller's characters.
std::string_view BaseName(std::string_view file) {
    size_t slash = file.find_last_of("\\/");
    // A name that ends in a separator gives an empty view: slash + 1 then equals the size, which
    // substr allows.
    return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

}  // namespace

std::optional<HelpTopic> FindHelpTopic(std::string_view file, unsigned long context) {
    // Copied into a string because strcasecmp needs a terminating NUL, which a string_view does
    // not promise.
    std::string name(BaseName(file));
    if (strcasecmp(name.c_str(), "Talsetup.hlp") != 0) return std::nullopt;
    for (const auto& entry : kTopics)
        if (entry.context == context) return entry.topic;
    // The file matched but no row has this number, for example 7.
    return std::nullopt;
}

}  // namespace talwin::help
