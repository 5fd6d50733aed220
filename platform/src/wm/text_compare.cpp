#include "text_compare.h"

#include <cwchar>
#include <cwctype>

namespace talwin::wm {
namespace {

// Reads one character of `text` from `at`, folded to lower case. A byte that starts no valid
// character stands for itself, above every real character so that it never equals one.
class FoldedReader {
public:
    explicit FoldedReader(std::string_view text) : text_(text) {}
    bool AtEnd() const { return at_ >= text_.size(); }
    unsigned long Next() {
        // At a character's start a byte below 0x80 is that character in every locale's
        // encoding, and its wide character is the same number: no need to decode it.
        auto byte = static_cast<unsigned char>(text_[at_]);
        if (byte != 0 && byte < 0x80 && std::mbsinit(&state_)) {
            ++at_;
            return static_cast<unsigned long>(std::towlower(static_cast<wint_t>(byte)));
        }
        wchar_t wide = 0;
        size_t length = std::mbrtowc(&wide, text_.data() + at_, text_.size() - at_, &state_);
        if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0) {
            state_ = std::mbstate_t{};
            return 0x110000UL + static_cast<unsigned char>(text_[at_++]);
        }
        at_ += length;
        return static_cast<unsigned long>(std::towlower(static_cast<wint_t>(wide)));
    }

private:
    std::string_view text_;
    size_t at_ = 0;
    std::mbstate_t state_{};
};

}  // namespace

std::u32string Folded(std::string_view text) {
    std::u32string folded;
    folded.reserve(text.size());
    FoldedReader reader(text);
    while (!reader.AtEnd()) folded.push_back(static_cast<char32_t>(reader.Next()));
    return folded;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    FoldedReader left(a), right(b);
    while (!left.AtEnd() && !right.AtEnd()) {
        unsigned long l = left.Next(), r = right.Next();
        if (l != r) return l < r ? -1 : 1;
    }
    if (left.AtEnd() && right.AtEnd()) return 0;
    return left.AtEnd() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    FoldedReader whole(text), start(prefix);
    while (!start.AtEnd()) {
        if (whole.AtEnd() || whole.Next() != start.Next()) return false;
    }
    return true;
}

}  // namespace talwin::wm
