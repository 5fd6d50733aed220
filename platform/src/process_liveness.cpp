#include <talwin/process_liveness.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

namespace talwin {
namespace {

constexpr unsigned long long kFileTimeTicksPerSecond = 10000000ULL;
constexpr unsigned long long kFileTimeOfUnixEpoch = 116444736000000000ULL;
// The boot time is kept in whole seconds and a start in clock ticks: a start this much later
// than `since` is surely later.
constexpr unsigned long long kStartSlackSeconds = 2;

// Seconds since the Unix epoch when the machine started; 0 when unknown.
unsigned long long BootTime() {
    std::ifstream stat("/proc/stat");
    for (std::string line; std::getline(stat, line);)
        if (line.rfind("btime ", 0) == 0) return std::stoull(line.substr(6));
    return 0;
}

// Seconds since the Unix epoch when the process started; 0 when unknown.
unsigned long long StartTime(unsigned long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return 0;
    // The program's name, in parentheses, may hold blanks and parentheses: fields count from the last.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // After the name: state is field 3, the start time field 22.
    for (int number = 3; number <= 22; ++number)
        if (!(fields >> field)) return 0;
    const long ticks = sysconf(_SC_CLK_TCK);
    const unsigned long long boot = BootTime();
    if (ticks <= 0 || boot == 0) return 0;
    return boot + std::stoull(field) / static_cast<unsigned long long>(ticks);
}

}  // namespace

unsigned long MachineMark() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return 0;
    unsigned long mark = 2166136261UL;
    for (const char* p = name; *p != '\0'; ++p) mark = ((mark ^ static_cast<unsigned char>(*p)) * 16777619UL) & 0xFFFFFFFFUL;
    return mark;
}

bool ProcessMayStillRun(unsigned long pid, unsigned long long since) {
    if (pid == 0 || pid > 0x7FFFFFFFUL) return true;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    unsigned long long started = 0;
    try {
        started = StartTime(pid);
    } catch (...) {
        return true;
    }
    if (started == 0 || since < kFileTimeOfUnixEpoch) return true;
    const unsigned long long sinceSeconds = (since - kFileTimeOfUnixEpoch) / kFileTimeTicksPerSecond;
    return started <= sinceSeconds + kStartSlackSeconds;
}

}  // namespace talwin
