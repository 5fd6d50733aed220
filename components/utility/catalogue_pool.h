// Open catalogues kept for the next request of this process, so that a request does not open
// catalogue.db and read its schema again. An open connection still sees every commit of
// another process (SQLite reads the file's change counter at the start of each transaction);
// what it cannot see is its file replaced or removed, or the data folder changed, so each lease
// first checks the folder and the file's identity and opens afresh when either differs. A
// process made by fork never uses its parent's connections: it leaves them unclosed (closing
// would drop locks that are its parent's) and opens its own.
#pragma once

#include "catalogue.h"

#include <filesystem>
#include <memory>

namespace kstr::upi {

class CatalogueLease {
public:
    // The catalogue of the data folder of the settings, opened or taken from the pool.
    CatalogueLease();
    ~CatalogueLease();
    CatalogueLease(const CatalogueLease&) = delete;
    CatalogueLease& operator=(const CatalogueLease&) = delete;

    Catalogue& operator*() { return *catalogue_; }
    Catalogue* operator->() { return catalogue_.get(); }

private:
    std::unique_ptr<Catalogue> catalogue_;
    bool reusable_ = false;
};

}  // namespace kstr::upi
