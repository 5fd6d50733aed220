// The folder browser: walks the real folders of the file system, starting in the current
// folder. Enter (or a second click) opens the folder under the caret, Backspace goes up, a path
// typed in the Folder box and Enter go straight there; OK chooses the folder shown in the box,
// Cancel or Esc chooses none.
#pragma once

#include "line_editing.h"
#include "overlay.h"

#include <talwin/frontend.h>

#include <filesystem>
#include <string>
#include <vector>

namespace talterm {

class FolderBrowserWindow : public Overlay {
public:
    FolderBrowserWindow(const talwin::FolderBrowserRequest& request, std::filesystem::path start);

    void Draw(Canvas& canvas) override;
    std::optional<talwin::FolderBrowserAnswer> Handle(const Key& key);

    const std::filesystem::path& Folder() const { return folder_; }

private:
    enum class Focus { List, Path, Ok, Cancel };
    struct Entry {
        std::string name;     // as the file system has it
        std::wstring shown;   // as the terminal shows it
    };

    void Open(const std::filesystem::path& folder);
    void OpenEntry(size_t index);
    std::optional<talwin::FolderBrowserAnswer> Choose() const;
    std::optional<talwin::FolderBrowserAnswer> HandleList(const Key& key);
    std::optional<talwin::FolderBrowserAnswer> HandlePath(const Key& key);
    void NextFocus(int step);

    std::wstring title_;
    std::filesystem::path folder_;
    std::vector<Entry> entries_;
    std::wstring problem_;  // why the folder's entries cannot be shown, or a refused path
    int caret_ = 0;
    int top_ = 0;
    int listRows_ = 1;
    LineState path_;
    Focus focus_ = Focus::List;
    RECT listCells_{}, pathCells_{}, okCells_{}, cancelCells_{};
};

}  // namespace talterm
