/*
 * Keeps each copy in a map keyed by its own address, so releasing is an erase that frees the array
 * and ignores unknown pointers.
 */
#include "owned_texts.h"

#include <cstring>

namespace kstr::services {

char* OwnedTexts::Hand(std::string_view text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    char* address = copy.get();
    texts_.emplace(address, std::move(copy));
    return address;
}

bool OwnedTexts::Release(char* text) { return texts_.erase(text) == 1; }

}  // namespace kstr::services
