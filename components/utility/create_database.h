// Creating a named database (info code 4113), with the checks a real engine makes.
//
// In this order: the name (1 to 20 bytes, no control characters: 2302), the security policy
// (0, 1 or 3: 2307), the name not yet catalogued, case not regarded (2303), the dictionary
// folder exists (2305), at least one data file location and every one an existing folder
// (2306), the dictionary may be used (2313), no dictionary files yet where they are to be
// created (290).
//
// Sharing of dictionaries: a dictionary folder may serve any number of unbound databases, but
// a bound database has its folder to itself. Creating a bound database in a folder that a
// catalogued database already uses, or any database in the folder of a bound one, answers
// 2313. Folders are compared by their canonical paths.
//
// The whole create is one write transaction (BEGIN IMMEDIATE), and dictionary files written
// for it are removed again when it does not commit.
#pragma once

#include "statuses.h"
#include "wire_format.h"

namespace kstr::upi {

Status CreateDatabase(const RecordRequest& request);

}  // namespace kstr::upi
