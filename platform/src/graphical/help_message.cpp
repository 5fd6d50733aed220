#include "help_message.h"

#include "view_snapshot.h"

#include <help_topics.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace talwin::graphical {
namespace {

constexpr std::string_view kDesktopKeys =
    "Keys: Tab and Shift+Tab go from control to control. The arrows move within a group of radio "
    "buttons and within a list. Space checks a box, selects an entry of a list or presses a button. "
    "Enter presses the default button, Esc cancels. Alt and an underlined letter work the control "
    "of that letter. F1 shows this help.";

// The topics are kept as wide text; the wire carries UTF-8.
std::string Utf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wide : text) {
        auto code = static_cast<std::uint32_t>(wide);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace

wire::HelpTopic HelpMessage(const HelpRequest& request) {
    wire::HelpTopic message;
    message.window = WireId(request.window);
    message.keys = std::string(kDesktopKeys);
    auto topic = help::FindHelpTopic(request.file, static_cast<unsigned long>(request.data));
    if (topic && request.command == HELP_CONTEXT) {
        message.title = Utf8(topic->title);
        message.text = Utf8(topic->text);
    } else {
        message.title = "Help";
        message.text = "There is no help topic " + std::to_string(request.data) + " in \"" + request.file + "\".";
    }
    return message;
}

}  // namespace talwin::graphical
