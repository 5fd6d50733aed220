// Windows gives no view of another library's file opens that would be worth its cost here: the
// work is run and no answer is given, which the installer binding takes for "cannot tell".
#include <talwin/file_opens.h>

namespace talwin {

std::optional<std::vector<int>> FilesOpenedDuring(std::span<const std::string>, const std::function<void()>& work) {
    work();
    return std::nullopt;
}

std::optional<std::vector<int>> FilesThisProcessOpenedDuring(std::span<const std::string>,
                                                             const std::function<void()>&) {
    return std::nullopt;
}

}  // namespace talwin
