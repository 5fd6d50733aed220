// The entries of a combo box or list box, and the searches the boxes answer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

class ItemList {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    const std::string& At(int index) const { return entries_[static_cast<size_t>(index)]->text; }
    std::vector<std::string> Texts() const;

    // A sorted box puts the entry after those that equal it without regard to case, an
    // unsorted one at the end. Returns its index.
    int Add(std::string text, bool sorted);
    // At `index`, or at the end for -1; -1 when `index` is beyond the end.
    int Insert(int index, std::string text);
    bool Erase(int index);
    void Clear() { entries_.clear(); }

    // The first entry from the one after `start` to the end and then from the top, `start`
    // itself examined last, that begins with `prefix` / equals `text`, without regard to case.
    // A `start` of -1 (or beyond the end) searches from the top. -1 when none matches.
    int FindPrefix(int start, std::string_view prefix) const;
    int FindExact(int start, std::string_view text) const;

private:
    // Each entry keeps its folded form for the comparisons, and sits behind a pointer so that
    // an insertion into a long sorted list moves pointers, not texts.
    struct Entry {
        std::string text;
        std::u32string folded;
    };
    static std::unique_ptr<Entry> MakeEntry(std::string text);
    template <class Match>
    int Search(int start, Match match) const;

    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace talwin::wm

#pragma GCC visibility pop
