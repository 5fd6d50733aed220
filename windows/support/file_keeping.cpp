// Windows keeps no data-source file of ours (its installer keeps them in the registry): the
// owner and rights of a file and the liveness of a process are never asked there. The answers are
// those that change nothing: no exchange, the same rights, and a process that may run.
#include <talwin/file_exchange.h>
#include <talwin/file_rights.h>
#include <talwin/process_liveness.h>

namespace talwin {

bool ExchangeFiles(const std::string&, const std::string&) { return false; }
bool SameOwnerAndRights(const std::string&, const std::string&) { return true; }
unsigned long MachineMark() { return 0; }
bool ProcessMayStillRun(unsigned long, unsigned long long) { return true; }

}  // namespace talwin
