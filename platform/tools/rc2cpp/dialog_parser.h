// Reads DIALOG and DIALOGEX resources: the header, the optional statements (STYLE, EXSTYLE,
// CAPTION, FONT, ...) and the controls, each with the default styles its statement implies.
#pragma once

#include "expression.h"
#include "resource_script.h"

namespace rc2cpp {

// `cursor` stands after the resource type (DIALOG or DIALOGEX); `dialog` holds the id or name.
void ParseDialogBody(TokenCursor& cursor, DialogTemplate& dialog);

}  // namespace rc2cpp
