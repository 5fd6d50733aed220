// The library's own code linked into the test: its string table registered under the test's
// module handle, the locale set as the library's attach sets it, and a fresh attribute record.
#pragma once

#include "core/attributes.h"
#include "core/config_dsn.h"

#include <talwin/resources.h>

#include <gtest/gtest.h>

#include <string>

extern const talwin::ResourceTable gModuleResources;

namespace coretest {

inline void UseLibraryResources() {
    ghInstance = talwin::ModuleFromAddress(reinterpret_cast<const void*>(&UseLibraryResources));
    talwin::RegisterModuleResources(ghInstance, &gModuleResources);
}

// An attribute record as ConfigDSN sets one up, for the functions that work on it.
class AttributeRecord {
public:
    AttributeRecord() {
        handle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DsnAttributes));
        ghAttributes = handle_;
        gpAttributes = static_cast<DsnAttributes*>(GlobalLock(handle_));
    }
    ~AttributeRecord() {
        GlobalUnlock(handle_);
        GlobalFree(handle_);
        ghAttributes = nullptr;
        gpAttributes = nullptr;
    }
    AttributeRecord(const AttributeRecord&) = delete;
    AttributeRecord& operator=(const AttributeRecord&) = delete;

    AttrSlot& operator[](int slot) { return gpAttributes->slot[slot]; }
    void Set(int slot, const std::string& value) {
        gpAttributes->slot[slot].present = 1;
        CopyAttrValue(gpAttributes->slot[slot].value, value.c_str());
    }

private:
    HGLOBAL handle_ = nullptr;
};

}  // namespace coretest
