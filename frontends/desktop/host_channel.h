// The program's end of the socket pair to the host: whole frames in, whole frames out. Any
// fault of the stream (a malformed frame, a failed write) ends the conversation for good.
#pragma once

#include <wire.h>

#include <glib.h>

#include <functional>
#include <string>

namespace desktop {

class HostChannel {
public:
    // `received` gets each message; `ended` is called once, with an empty text when the host
    // closed the socket and with the fault otherwise.
    HostChannel(int socket, std::function<void(const talwin::wire::HostMessage&)> received,
                std::function<void(const std::string& fault)> ended);
    ~HostChannel();
    HostChannel(const HostChannel&) = delete;
    HostChannel& operator=(const HostChannel&) = delete;

    void Send(const talwin::wire::ProgramMessage& message);
    bool Open() const { return source_ != 0; }

private:
    static gboolean Readable(gint fd, GIOCondition condition, gpointer data);
    void End(const std::string& fault);

    int socket_;
    guint source_ = 0;
    talwin::wire::FrameReader reader_;
    std::function<void(const talwin::wire::HostMessage&)> received_;
    std::function<void(const std::string&)> ended_;
};

}  // namespace desktop
