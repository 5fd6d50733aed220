// The program's side of the conversation: each message of the host shown as a window, each
// gesture and answer of the user sent back.
#pragma once

#include "dialog_geometry.h"
#include "dialog_window.h"
#include "help_window.h"
#include "host_channel.h"
#include "host_window.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

class DesktopSession {
public:
    DesktopSession(int socket, BaseUnits base);
    // Runs until the host says goodbye or goes; the program's exit status.
    int Run();

private:
    void Received(const talwin::wire::HostMessage& message);
    void Ended(const std::string& fault);
    void Fail(const std::string& fault);

    void On(const talwin::wire::Hello& hello);
    void On(const talwin::wire::Dialog& dialog);
    void On(const talwin::wire::DialogClosed& closed);
    void On(const talwin::wire::MessageBoxRequest& request);
    void On(const talwin::wire::FolderRequest& request);
    void On(const talwin::wire::HelpTopic& topic);
    void On(const talwin::wire::HelpQuit& quit);
    void On(const talwin::wire::Cursor& cursor);
    void On(const talwin::wire::Quit& quit);
    void On(const talwin::wire::Applied& applied);

    void Place(DialogWindow& window);
    // The window a box or chooser for `owner` stands over: that dialog's, else the top one's.
    GtkWindow* ParentFor(std::uint64_t owner) const;
    void Stop(int status);

    BaseUnits base_;
    HostChannel channel_;
    bool greeted_ = false;
    int hostProcess_ = 0;
    HostWindow host_;
    std::map<std::uint64_t, std::unique_ptr<DialogWindow>> dialogs_;
    std::vector<std::uint64_t> stack_;  // bottom to top
    HelpWindow help_;
    bool busy_ = false;
    std::uint32_t lastAction_ = 0;  // the sequence of the last action sent
    int status_ = 0;
    bool running_ = true;
};

}  // namespace desktop
