// Which data sources belong to this driver, whatever unixODBC or the setup library wrote as
// their "Driver" key: the driver's description, or the path of its engine-interface or
// client-interface library.
#pragma once

#include <string>
#include <string_view>

namespace kstr::tools {

class DriverIdentity {
public:
    // Reads the drivers' registered files from odbcinst.ini.
    DriverIdentity();

    bool IsThisDriver(std::string_view driverKey) const;

private:
    std::string engineFile_;
    std::string clientFile_;
};

}  // namespace kstr::tools
