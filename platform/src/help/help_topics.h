// The topics of the help file "Talsetup.hlp" as the front ends show them: one for each dialog
// that asks for help, by the context number the dialog passes.
#pragma once

#include <optional>
#include <string_view>

namespace talwin::help {

struct HelpTopic {
    std::wstring_view title;
    std::wstring_view text;  // paragraphs separated by blank lines
};

// The topic of `context` in the help file `file` (its name, compared without regard to case,
// with or without a folder); nullopt when the file or the context is not ours.
std::optional<HelpTopic> FindHelpTopic(std::string_view file, unsigned long context);

}  // namespace talwin::help
