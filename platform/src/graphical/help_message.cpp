/*
 * Turns a WinHelp request into the message for the help window: a topic's title and text in UTF-8,
 * or a sentence naming what was not found, with the desktop key instructions attached either way.
 */
#include "help_message.h"

#include "view_snapshot.h"
#include "wire_text.h"

#include <help_topics.h>

#include <string>
#include <string_view>

namespace talwin::graphical {
namespace {

constexpr std::string_view kDesktopKeys =
    "Keys: Tab and Shift+Tab go from control to control. The arrows move within a group of radio "
    "buttons and within a list. Space checks a box, selects an entry of a list or presses a button. "
    "Enter presses the default button, Esc cancels. Alt and an underlined letter work the control "
    "of that letter. F1 shows this help.";

}  // namespace

wire::HelpTopic HelpMessage(const HelpRequest& request) {
    wire::HelpTopic message;
    message.window = WireId(request.window);
    message.keys = std::string(kDesktopKeys);
    auto topic = help::FindHelpTopic(request.file, static_cast<unsigned long>(request.data));
    // A topic that was found still counts only for HELP_CONTEXT; any other command gets the text
    // below, with the data number and file name in it.
    if (topic && request.command == HELP_CONTEXT) {
        message.title = Utf8FromWide(topic->title);
        message.text = Utf8FromWide(topic->text);
    } else {
        message.title = "Help";
        message.text = "There is no help topic " + std::to_string(request.data) + " in \"" + ToWireText(request.file) + "\".";
    }
    return message;
}

}  // namespace talwin::graphical
