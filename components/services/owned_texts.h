// Texts the services hand out (scmVerQueryValue, scmModLocateFile, scmVerQueryInfo) until
// the caller gives them back with scmFreeASCIIZ. Only a text handed out here is ever freed;
// any still out when the component is unloaded are freed with it.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

namespace kstr::services {

class OwnedTexts {
public:
    // A NUL-terminated copy that stays valid until Release.
    char* Hand(std::string_view text);
    // False when the text was not handed out here (or was released already).
    bool Release(char* text);
    std::size_t Outstanding() const { return texts_.size(); }

private:
    std::unordered_map<char*, std::unique_ptr<char[]>> texts_;
};

}  // namespace kstr::services
