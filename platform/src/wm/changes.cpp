/*
 * Counts changes and tells the subscribed listeners of each one. Tokens only grow and the map is
 * sorted by them, so listeners are called in the order they subscribed.
 */
#include "changes.h"

#include "change_listeners.h"

#include <map>
#include <vector>

namespace talwin::wm {
namespace {

struct Changes {
    std::uint64_t count = 0;
    // Starts at 1, so the first listener does not get 0 as its token.
    std::uint64_t nextToken = 1;
    std::map<std::uint64_t, std::function<void()>> listeners;
};

Changes& TheChanges() {
    static Changes* changes = new Changes;  // listeners may go while the process ends
    return *changes;
}

}  // namespace

void NoteChange() {
    auto& changes = TheChanges();
    ++changes.count;
    if (changes.listeners.empty()) return;
    // A listener may subscribe or unsubscribe while it is called.
    std::vector<std::uint64_t> tokens;
    for (const auto& [token, listener] : changes.listeners) tokens.push_back(token);
    for (auto token : tokens) {
        auto found = changes.listeners.find(token);
        // Removed by a listener called earlier in this round. One added during the round is first
        // called at the next change.
        if (found == changes.listeners.end()) continue;
        // A copy, since a listener that unsubscribes itself erases its map entry while its own
        // code still runs.
        auto listener = found->second;
        listener();
    }
}

std::uint64_t ChangeCount() { return TheChanges().count; }

std::uint64_t AddChangeListener(std::function<void()> listener) {
    auto& changes = TheChanges();
    std::uint64_t token = changes.nextToken++;
    changes.listeners.emplace(token, std::move(listener));
    return token;
}

void RemoveChangeListener(std::uint64_t token) { TheChanges().listeners.erase(token); }

}  // namespace talwin::wm
