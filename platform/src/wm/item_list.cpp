#include "item_list.h"

#include "text_compare.h"

#include <algorithm>

namespace talwin::wm {

int ItemList::Add(std::string text, bool sorted) {
    auto at = items_.end();
    if (sorted)
        at = std::upper_bound(items_.begin(), items_.end(), text,
                              [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    return static_cast<int>(items_.insert(at, std::move(text)) - items_.begin());
}

int ItemList::Insert(int index, std::string text) {
    if (index == -1) index = Count();
    if (index < 0 || index > Count()) return -1;
    items_.insert(items_.begin() + index, std::move(text));
    return index;
}

bool ItemList::Erase(int index) {
    if (!Valid(index)) return false;
    items_.erase(items_.begin() + index);
    return true;
}

template <class Match>
int ItemList::Search(int start, Match match) const {
    int count = Count();
    if (count == 0) return -1;
    int first = Valid(start) ? start + 1 : 0;
    for (int step = 0; step < count; ++step) {
        int index = (first + step) % count;
        if (match(At(index))) return index;
    }
    return -1;
}

int ItemList::FindPrefix(int start, std::string_view prefix) const {
    return Search(start, [&](const std::string& item) { return StartsWithNoCase(item, prefix); });
}

int ItemList::FindExact(int start, std::string_view text) const {
    return Search(start, [&](const std::string& item) { return EqualsNoCase(item, text); });
}

}  // namespace talwin::wm
