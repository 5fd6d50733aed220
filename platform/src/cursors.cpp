// The system's cursors. A cursor handle is the address of one of our cursor records; the
// front end is told which cursor the user now sees.
#include <windows.h>

#include <talwin/frontend.h>

#include <array>
#include <atomic>

namespace {

struct Cursor {
    int id;
};

constinit std::array<Cursor, 3> gSystemCursors{{{32512}, {32513}, {32514}}};
std::atomic<HCURSOR> gCurrentCursor{nullptr};

int CursorId(HCURSOR cursor) {
    for (const auto& candidate : gSystemCursors)
        if (cursor == &candidate) return candidate.id;
    return 0;
}

}  // namespace

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    // Our modules carry no cursors of their own: only the system's are there.
    if (hInstance == nullptr && IS_INTRESOURCE(lpCursorName)) {
        auto id = static_cast<int>(reinterpret_cast<UINT_PTR>(lpCursorName));
        for (auto& candidate : gSystemCursors)
            if (candidate.id == id) return &candidate;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    HCURSOR previous = gCurrentCursor.exchange(hCursor);
    if (talwin::FrontEnd* frontEnd = talwin::CurrentFrontEnd()) frontEnd->CursorChanged(CursorId(hCursor));
    return previous;
}
