// Binding rules: a field's value, the canonical rule, the file of the component that satisfies
// it, and the release of the texts these hand out.
#include "exports.h"

#include "binding_rule.h"
#include "component_locator.h"
#include "guarded.h"
#include "services.h"
#include "settings.h"

using namespace kstr::services;

namespace {

// Clears an answer cell before anything can fail, so the caller never sees a stale pointer.
void Clear(char** cell) {
    if (cell != nullptr) *cell = nullptr;
}

}  // namespace

uint32_t scmVerQueryValue(int32_t handle, const char* rule, const char* field, char** value) {
    return Guarded([&] {
        Clear(value);
        if (value == nullptr || field == nullptr) return kBadArgument;
        Services& services = Services::Instance();
        auto lock = services.Lock();
        if (!services.handles.IsOpen(handle)) return kBadHandle;
        auto parsed = rule != nullptr ? ParseBindingRule(rule) : std::nullopt;
        if (!parsed) return kBadRule;
        auto found = parsed->Field(field);
        if (!found) return kNoSuchField;
        *value = services.texts.Hand(*found);
        return kOk;
    });
}

uint32_t scmVerQueryInfo(int32_t handle, const char* rule, char** info) {
    return Guarded([&] {
        Clear(info);
        if (info == nullptr) return kBadArgument;
        Services& services = Services::Instance();
        auto lock = services.Lock();
        if (!services.handles.IsOpen(handle)) return kBadHandle;
        auto parsed = rule != nullptr ? ParseBindingRule(rule) : std::nullopt;
        if (!parsed) return kBadRule;
        *info = services.texts.Hand(parsed->Canonical());
        return kOk;
    });
}

uint32_t scmModLocateFile(int32_t handle, uint32_t /*flags*/, const char* rule, char** path) {
    return Guarded([&] {
        Clear(path);
        if (path == nullptr) return kBadArgument;
        Services& services = Services::Instance();
        auto lock = services.Lock();
        if (!services.handles.IsOpen(handle)) return kBadHandle;
        if (rule == nullptr) return kBadRule;
        LocateOutcome outcome = LocateComponent(rule, kstr::ComponentDir());
        if (outcome.status != kOk) return outcome.status;
        *path = services.texts.Hand(outcome.path.string());
        return kOk;
    });
}

// Frees only what these entries handed out, whichever handle is passed: a text must not
// outlive the handle it was asked under only because that handle was stopped first.
uint32_t scmFreeASCIIZ(int32_t /*handle*/, char* text) {
    return Guarded([&] {
        if (text == nullptr) return kBadArgument;
        Services& services = Services::Instance();
        auto lock = services.Lock();
        return services.texts.Release(text) ? kOk : kBadArgument;
    });
}

uint32_t scmFreeVerQueryInfo(int32_t handle, char* info) { return scmFreeASCIIZ(handle, info); }
