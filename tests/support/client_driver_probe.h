// The build's client driver, loaded into the test process as the Driver Manager loads it (the
// same file, so the same copy): its count of live handles survives the Driver Manager's
// unloading of it after the last connection.
#pragma once

#include <string>

namespace odbcenv {

class ClientDriverProbe {
public:
    ClientDriverProbe();
    ~ClientDriverProbe();
    ClientDriverProbe(const ClientDriverProbe&) = delete;
    ClientDriverProbe& operator=(const ClientDriverProbe&) = delete;

    // The environment and connection handles of the driver that are not freed; -1 when the
    // driver could not be loaded.
    int LiveHandles() const;

    static std::string Path();

private:
    void* library_ = nullptr;
    unsigned (*liveHandles_)() = nullptr;
};

}  // namespace odbcenv
