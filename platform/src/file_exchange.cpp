/*
 * Swaps two files' names in one atomic rename; both must exist, and a failure leaves errno set.
 */
#include <talwin/file_exchange.h>

#include "module_names.h"

#include <fcntl.h>
#include <stdio.h>

namespace talwin {

bool ExchangeFiles(const std::string& first, const std::string& second) {
    return renameat2(AT_FDCWD, LinuxFilePath(first).c_str(), AT_FDCWD, LinuxFilePath(second).c_str(),
                     RENAME_EXCHANGE) == 0;
}

}  // namespace talwin
