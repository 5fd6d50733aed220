/*
 * Stores the entries with their folded forms and answers positions as indexes, with -1 for
 * failure. Adding and inserting both build an entry through MakeEntry, and both searches fold the
 * wanted text once and share one circular scan.
 */
#include "item_list.h"

#include "text_compare.h"

#include <algorithm>

namespace talwin::wm {

std::unique_ptr<ItemList::Entry> ItemList::MakeEntry(std::string text) {
    auto entry = std::make_unique<Entry>();
    // Folding must come before the move, which takes the text away.
    entry->folded = Folded(text);
    entry->text = std::move(text);
    return entry;
}

std::vector<std::string> ItemList::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(entries_.size());
    for (const auto& entry : entries_) texts.push_back(entry->text);
    return texts;
}

int ItemList::Add(std::string text, bool sorted) {
    auto entry = MakeEntry(std::move(text));
    auto at = entries_.end();
    // The binary search relies on the entries already being in folded order; an Insert at a chosen
    // index can break that order.
    if (sorted)
        at = std::upper_bound(entries_.begin(), entries_.end(), entry,
                              [](const auto& a, const auto& b) { return a->folded < b->folded; });
    auto inserted = entries_.insert(at, std::move(entry));
    return static_cast<int>(inserted - entries_.begin());
}

int ItemList::Insert(int index, std::string text) {
    if (index == -1) index = Count();
    if (index < 0 || index > Count()) return -1;
    entries_.insert(entries_.begin() + index, MakeEntry(std::move(text)));
    return index;
}

bool ItemList::Erase(int index) {
    if (!Valid(index)) return false;
    entries_.erase(entries_.begin() + index);
    return true;
}

template <class Match>
int ItemList::Search(int start, Match match) const {
    int count = Count();
    if (count == 0) return -1;
    // A start on the last entry gives `first` equal to the count, which the modulo wraps: with 3
    // entries and start 2, the scan visits 0, 1, 2.
    int first = Valid(start) ? start + 1 : 0;
    for (int step = 0; step < count; ++step) {
        int index = (first + step) % count;
        if (match(entries_[static_cast<size_t>(index)]->folded)) return index;
    }
    return -1;
}

int ItemList::FindPrefix(int start, std::string_view prefix) const {
    std::u32string wanted = Folded(prefix);
    // An entry shorter than the prefix compares unequal, and an empty prefix matches the first
    // entry scanned.
    return Search(start, [&](const std::u32string& folded) { return folded.compare(0, wanted.size(), wanted) == 0; });
}

int ItemList::FindExact(int start, std::string_view text) const {
    std::u32string wanted = Folded(text);
    return Search(start, [&](const std::u32string& folded) { return folded == wanted; });
}

}  // namespace talwin::wm
