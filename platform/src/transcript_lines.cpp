// The scripted front end's transcript as lines, for tests that compare it with a table.
#include <talwin/scripted_frontend.h>

#include <cstdio>

namespace talwin {
namespace {

// Nothing inside the text is escaped: a quote or line break in it appears in the line as it is.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string CursorName(int id) {
    if (id == 32512) return "arrow";
    if (id == 32514) return "wait";
    return std::to_string(id);
}

// Upper-case digits without leading zeros: 48 gives "0x30". The longest result, "0x" with eight
// digits and the NUL, takes 11 of the 16 bytes.
std::string Hex(UINT value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// For a folder browser entry, cursorId holds the kind of answer, not a cursor. The caption is then
// the chosen folder, and the answer number counts only for NoPath. A value outside the three kinds
// also ends up as "cancel".
std::string BrowserAnswer(const TranscriptEntry& entry) {
    switch (static_cast<FolderBrowserAnswer::Kind>(entry.cursorId)) {
    case FolderBrowserAnswer::Kind::Folder: return Quoted(entry.caption);
    case FolderBrowserAnswer::Kind::NoPath: return "no path " + std::to_string(entry.answer);
    case FolderBrowserAnswer::Kind::Cancelled: break;
    }
    return "cancel";
}

}  // namespace

// Gives one line per entry, in transcript order, except that Ctl3d entries are left out unless
// asked for. The entry's fields change meaning with its kind: cursorId is a cursor for Cursor but
// the dialog's number for DialogOpened and DialogEnded. A message box with caption "A", flags 48,
// text "B" and answer 1 becomes: box "A" 0x30 "B" -> 1. Tests compare these strings, so a change
// of spacing or number format changes their expected tables.
std::vector<std::string> ScriptedFrontEnd::TranscriptLines(bool withCtl3d) const {
    std::vector<std::string> lines;
    for (const auto& entry : transcript_) {
        switch (entry.kind) {
        case TranscriptEntry::Kind::MessageBox:
            lines.push_back("box " + Quoted(entry.caption) + " " + Hex(entry.flags) + " " + Quoted(entry.text) + " -> " +
                            std::to_string(entry.answer));
            break;
        case TranscriptEntry::Kind::Cursor:
            lines.push_back("cursor " + CursorName(entry.cursorId));
            break;
        case TranscriptEntry::Kind::DialogOpened:
            lines.push_back("dialog " + std::to_string(entry.cursorId) + " " + Quoted(entry.text));
            break;
        case TranscriptEntry::Kind::DialogEnded:
            lines.push_back("end " + std::to_string(entry.cursorId) + " -> " + std::to_string(entry.answer));
            break;
        case TranscriptEntry::Kind::Help:
            // Flags are decimal here, unlike the hexadecimal of a message box. The cast prints the
            // answer as an unsigned number, so it never shows a minus sign.
            lines.push_back("help " + Quoted(entry.text) + " " + std::to_string(entry.flags) + " " +
                            std::to_string(static_cast<ULONG_PTR>(entry.answer)));
            break;
        case TranscriptEntry::Kind::FolderBrowser:
            lines.push_back("browse " + Quoted(entry.text) + " " + std::to_string(entry.flags) + " -> " + BrowserAnswer(entry));
            break;
        case TranscriptEntry::Kind::Ctl3d:
            if (withCtl3d) lines.push_back("ctl3d " + entry.text);
            break;
        }
    }
    return lines;
}

}  // namespace talwin
