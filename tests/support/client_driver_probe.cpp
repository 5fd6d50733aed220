/*
 * Loads the client driver and asks it for its count of live handles. A library or symbol that
 * can't be found leaves a null pointer, which LiveHandles reports as -1.
 */
#include "client_driver_probe.h"

#include "test_env.h"

#include <dlfcn.h>

namespace odbcenv {

std::string ClientDriverProbe::Path() { return testenv::BuildLibDir() + "/libtalclidr.so"; }

ClientDriverProbe::ClientDriverProbe() {
    library_ = dlopen(Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ != nullptr)
        liveHandles_ = reinterpret_cast<unsigned (*)()>(dlsym(library_, "KstrClientLiveHandles"));
}

ClientDriverProbe::~ClientDriverProbe() {
    // Gives up only this probe's own reference to the library.
    if (library_ != nullptr) dlclose(library_);
}

int ClientDriverProbe::LiveHandles() const {
    return liveHandles_ != nullptr ? static_cast<int>(liveHandles_()) : -1;
}

}  // namespace odbcenv
