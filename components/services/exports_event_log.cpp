// The event-log entries: sources are installed, logs opened under a service handle, records
// appended to events.log.
#include "exports.h"

#include "guarded.h"
#include "services.h"

#include <cstdio>
#include <string>

using namespace kstr::services;

namespace {

// Null and "" count alike as missing, so callers of this check need no null test of their own.
bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// Formats in two passes, one to measure and one to write. vsnprintf uses up the va_list it is
// given, so each pass works on its own va_copy and the caller's list stays unread.
std::string FormatWith(const char* format, va_list* arguments) {
    va_list measure;
    va_copy(measure, *arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length means the format could not be processed; the raw format text is then
    // recorded instead of losing the record.
    if (length < 0) return format;
    std::string text(static_cast<std::size_t>(length), '\0');
    va_list fill;
    va_copy(fill, *arguments);
    // The size passed counts the terminator: for "abc" the string holds 3 characters and vsnprintf
    // may write 4, the last NUL falling on the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, format, fill);
    va_end(fill);
    return text;
}

// Keeps the status of the latest event-log call for scmEventLogGetLastError.
uint32_t Remember(Services& services, uint32_t status) {
    services.lastLogStatus = status;
    return status;
}

// Shared body of both write entries. It takes the services lock itself, and std::mutex is not
// recursive, so it must be called without the lock. The lock is held through the append, which
// keeps the remembered status in step with the order of the records.
uint32_t Write(int32_t log, uint32_t severity, const char* category, const char* text, bool isFormat,
               va_list* arguments) {
    Services& services = Services::Instance();
    auto lock = services.Lock();
    // Checked before the log handle, so a null text with a closed log gives kBadArgument. An empty
    // text passes and is recorded.
    if (text == nullptr) return Remember(services, kBadArgument);
    // Log 0 is "no log opened": the record is still kept, under the source "-".
    if (log != 0 && !services.log.IsOpen(log)) return Remember(services, kBadHandle);

    // Category "disk" and text "full" give "disk: full". The prefix is joined outside the
    // formatting, so a percent sign in a category stays as it is.
    std::string message = IsEmpty(category) ? std::string() : std::string(category) + ": ";
    // Without an argument list even a format is written literally: "%d" stays "%d".
    message += isFormat && arguments != nullptr ? FormatWith(text, arguments) : std::string(text);
    const bool written = EventLog::Append(severity, services.log.SourceOf(log), message);
    return Remember(services, written ? kOk : kLogWriteFailed);
}

}  // namespace

uint32_t scmEventLogInstall(int32_t handle, const char* source, uint32_t, uint32_t, uint32_t) {
    return Guarded([&] {
        Services& services = Services::Instance();
        auto lock = services.Lock();
        if (!services.handles.IsOpen(handle)) return Remember(services, kBadHandle);
        if (IsEmpty(source)) return Remember(services, kBadArgument);
        services.log.Install(source);
        return Remember(services, kOk);
    });
}

uint32_t scmEventLogUninstall(int32_t handle, const char* source) {
    return Guarded([&] {
        Services& services = Services::Instance();
        auto lock = services.Lock();
        if (!services.handles.IsOpen(handle)) return Remember(services, kBadHandle);
        if (IsEmpty(source)) return Remember(services, kBadArgument);
        return Remember(services, services.log.Uninstall(source) ? kOk : kSourceNotInstalled);
    });
}

uint32_t scmEventLogOpen(int32_t handle, const char* source, int32_t* log, uint32_t /*mode*/) {
    return Guarded([&] {
        Services& services = Services::Instance();
        auto lock = services.Lock();
        // Nothing is written through `log` until this test has passed; after it the cell is
        // zeroed, so a later failure leaves 0, which the write entries accept as "no log opened".
        if (log == nullptr || IsEmpty(source)) return Remember(services, kBadArgument);
        *log = 0;
        if (!services.handles.IsOpen(handle)) return Remember(services, kBadHandle);
        if (!services.log.IsInstalled(source)) return Remember(services, kSourceNotInstalled);
        *log = services.log.Open(handle, source);
        return Remember(services, kOk);
    });
}

uint32_t scmEventLogClose(int32_t /*handle*/, int32_t* log) {
    return Guarded([&] {
        Services& services = Services::Instance();
        auto lock = services.Lock();
        if (log == nullptr) return Remember(services, kBadArgument);
        // Log handles are positive and the cell is zeroed after a successful close, so closing
        // through the same cell again gives kBadHandle.
        if (!services.log.Close(*log)) return Remember(services, kBadHandle);
        *log = 0;
        return Remember(services, kOk);
    });
}

uint32_t scmEventLogWriteV(int32_t /*handle*/, int32_t log, uint32_t severity, const char* category,
                           const char* format, uint32_t /*flags*/, uint32_t /*reserved*/, va_list* arguments) {
    return Guarded([&] { return Write(log, severity, category, format, true, arguments); });
}

uint32_t scmEventLogWriteTextV(int32_t /*handle*/, int32_t log, uint32_t severity, const char* category,
                               const char* text, uint32_t flags, uint32_t /*reserved*/, va_list* arguments) {
    return Guarded([&] {
        return Write(log, severity, category, text, (flags & kWriteTextIsFormat) != 0, arguments);
    });
}

// Its own result does not go through Remember: asking, even with a null pointer, leaves the status
// of the earlier call in place to be read again.
uint32_t scmEventLogGetLastError(int32_t /*handle*/, uint32_t* status) {
    return Guarded([&] {
        if (status == nullptr) return kBadArgument;
        Services& services = Services::Instance();
        auto lock = services.Lock();
        *status = services.lastLogStatus;
        return kOk;
    });
}
