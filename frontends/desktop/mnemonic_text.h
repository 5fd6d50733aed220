// The "&" mnemonics of the dialog templates, in the forms GTK and assistive technology read.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

// "&Name" becomes "_Name" for a GTK mnemonic label: "&&" is a literal "&", and a "_" of the
// text is doubled so that GTK shows it as it stands.
std::string GtkMnemonicLabel(std::string_view text);

// The text as a person reads it: every mnemonic "&" removed, "&&" left as one "&", no blanks
// around it.
std::string PlainLabel(std::string_view text);

// The mnemonic letter of the text, lower-cased ASCII, or 0 when it has none.
char MnemonicLetter(std::string_view text);

}  // namespace desktop
