/*
 * Plays a script of user actions against dialogs that another thread has open, from a worker
 * thread of its own. Start launches the worker, and Run performs the steps in order: each finds
 * its window among the calling thread's, acts on it through messages, and lets Settle wait until
 * that thread has caught up. Finish sets requestDone_, which tells the worker that the request has
 * returned, and then waits for it to end before handing over failures_. If a step cannot be
 * carried out, the remaining dialogs are cancelled so that the calling thread is not left blocked.
 */
#include "dialog_user.h"

#include "screen_picture.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

namespace winetest {
namespace {

using dialogscript::Step;

constexpr DWORD kPatience = 20000;  // for a window to come, or a step to be handled

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string TextOf(HWND window) {
    const int length = GetWindowTextLengthA(window);
    // One byte more than the length for the terminator; the resize then cuts the string to what
    // was really copied. The window belongs to another thread, which has to be handling messages
    // for this to return.
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), length + 1)));
    return text;
}

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// A message box's text: the longest of its static controls that shows no icon.
std::string BoxText(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (_stricmp(ClassOf(child).c_str(), "Static") != 0) continue;
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
        std::string candidate = TextOf(child);
        if (candidate.size() > text.size()) text = candidate;
    }
    return WithoutCarriageReturns(text);
}

// This and the two tests below are handed to DialogUser::WaitFor as the condition a window must
// meet.
bool IsLibraryDialog(WindowKind kind) {
    return kind == WindowKind::Setup || kind == WindowKind::Options || kind == WindowKind::Create || kind == WindowKind::Add;
}
bool IsBox(WindowKind kind) { return kind == WindowKind::MessageBox; }
bool IsBrowser(WindowKind kind) { return kind == WindowKind::FolderBrowser; }

std::string Describe(HWND window) {
    if (window == nullptr) return "no window";
    return std::string(KindName(KindOf(window))) + " \"" + TextOf(window) + "\"";
}

std::string TreeItemText(HWND tree, HTREEITEM item) {
    char text[MAX_PATH] = {};
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    // The tree writes through this pointer, which works because the worker runs in the same
    // process. If the item cannot be read, the text stays empty.
    data.pszText = text;
    data.cchTextMax = sizeof(text);
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return text;
}

// Null also when an item's children have not been filled in yet, which PickFolder takes as the
// sign to expand it.
HTREEITEM TreeChild(HWND tree, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
}
HTREEITEM TreeNext(HWND tree, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
}

// Empty parts are dropped, so doubled or trailing backslashes do no harm: "A\\B\" gives A and B,
// and an empty path gives no parts.
std::vector<std::string> PathParts(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

const char* KindName(WindowKind kind) {
    switch (kind) {
    case WindowKind::None: return "no window";
    case WindowKind::Setup: return "the DSN Setup dialog";
    case WindowKind::Options: return "the Options dialog";
    case WindowKind::Create: return "the Create Database dialog";
    case WindowKind::Add: return "the Add data file location dialog";
    case WindowKind::MessageBox: return "a message box";
    case WindowKind::FolderBrowser: return "the folder browser";
    case WindowKind::Other: return "a window";
    }
    return "a window";
}

WindowKind KindOf(HWND window) {
    if (window == nullptr) return WindowKind::None;
    // All the windows told apart below share the system's dialog class, so they are recognised by
    // pairs of control numbers, which must follow the dialogs' resources.
    if (ClassOf(window) != "#32770") return WindowKind::Other;
    if (GetDlgItem(window, 101) != nullptr && GetDlgItem(window, 109) != nullptr) return WindowKind::Setup;
    if (GetDlgItem(window, 127) != nullptr && GetDlgItem(window, 134) != nullptr) return WindowKind::Options;
    if (GetDlgItem(window, 114) != nullptr && GetDlgItem(window, 118) != nullptr) return WindowKind::Create;
    if (GetDlgItem(window, 132) != nullptr && GetDlgItem(window, 133) != nullptr) return WindowKind::Add;
    if (FindWindowExA(window, nullptr, "SysTreeView32", nullptr) != nullptr) return WindowKind::FolderBrowser;
    // What is left counts as a message box, so a new kind of dialog needs its test before this
    // line.
    return WindowKind::MessageBox;
}

HWND TopWindow(DWORD thread) {
    // Goes down the Z order from the top. A modal dialog disables its owner, so with a box open
    // over a dialog the enabled check picks the box, the one that can take input.
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(window, nullptr) != thread) continue;
        if (!IsWindowVisible(window) || !IsWindowEnabled(window)) continue;
        if (ClassOf(window) == "#32770") return window;
    }
    return nullptr;
}

// Both events are manual-reset and start unset. requestDone_ has to stay set once signalled,
// because several waits look at it; marker_ is reset by Settle before each use.
DialogUser::DialogUser(HWND parent, DWORD callerThread, std::string pictureFolder)
    : parent_(parent), callerThread_(callerThread), pictureFolder_(std::move(pictureFolder)),
      marker_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), requestDone_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

// Closing the handle does not stop the thread, so Finish must have seen it end before the object
// goes.
DialogUser::~DialogUser() {
    if (thread_ != nullptr) CloseHandle(thread_);
    CloseHandle(marker_);
    CloseHandle(requestDone_);
}

void DialogUser::Start(const std::vector<Step>& steps) {
    // Copied before the thread starts, so the caller's list need not outlive this call.
    steps_ = steps;
    thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
}

std::vector<std::string> DialogUser::Finish() {
    // Comes before the wait, because Run waits for this event after its last step.
    SetEvent(requestDone_);
    // The thread may still send to this thread's windows: keep answering until it ends.
    while (MsgWaitForMultipleObjects(1, &thread_, FALSE, kPatience * 2, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    // Reached when the thread has ended, or after 40 seconds in which no message arrived.
    return failures_;
}

// The cookie is the object's own address, which Settle posted along with the marker message.
void DialogUser::MarkerReached(LPARAM cookie) { SetEvent(reinterpret_cast<DialogUser*>(cookie)->marker_); }

DWORD WINAPI DialogUser::ThreadMain(LPVOID self) {
    static_cast<DialogUser*>(self)->Run();
    return 0;
}

void DialogUser::Run() {
    for (const auto& step : steps_) {
        // Later steps depend on the windows this one should have left, so the script stops here.
        if (!Perform(step)) {
            CancelWhatIsLeft();
            return;
        }
    }
    // After the last step the request should return by itself. If it has not within 20 seconds, a
    // window nobody scripted is probably holding it.
    if (WaitForSingleObject(requestDone_, kPatience) != WAIT_OBJECT_0) {
        failures_.push_back(Describe(TopWindow(callerThread_)) + " waits for input nobody scripted; cancelled");
        CancelWhatIsLeft();
    }
}

void DialogUser::Fail(const Step& step, const std::string& why) {
    failures_.push_back(dialogscript::Describe(step) + ": " + why);
}

// Waits until everything posted so far has been handled by the calling thread, or its request
// has returned.
bool DialogUser::Settle() {
    // Reset before posting, or the marker of an earlier call would end the wait at once.
    ResetEvent(marker_);
    // Posted messages are taken from a thread's queue in order, so when this one arrives, those
    // posted before it have been taken.
    PostMessageA(parent_, kMarker, 0, reinterpret_cast<LPARAM>(this));
    HANDLE events[] = {marker_, requestDone_};
    // A returned request counts as settled too, since the step may have closed the last dialog.
    // Only running out of time gives false.
    return WaitForMultipleObjects(2, events, FALSE, kPatience) != WAIT_TIMEOUT;
}

HWND DialogUser::WaitFor(bool (*wanted)(WindowKind), DWORD milliseconds) {
    const DWORD started = GetTickCount();
    do {
        HWND top = TopWindow(callerThread_);
        if (top != nullptr && wanted(KindOf(top))) return top;
        // Once the request has returned no window will come, so there is no point in waiting out
        // the time.
        if (WaitForSingleObject(requestDone_, 0) == WAIT_OBJECT_0) return nullptr;
        // The subtraction in the loop condition is unsigned and stays right when the tick count
        // wraps: from 0xFFFFFFF0 to 0x10 is 32 milliseconds.
        Sleep(20);
    } while (GetTickCount() - started < milliseconds);
    return nullptr;
}

// False ends the script. Some failures are only recorded and still return true, so that the
// dialogs can be played to their end.
bool DialogUser::Perform(const Step& step) {
    switch (step.kind) {
    case Step::Kind::Answer: {
        HWND box = WaitFor(IsBox, kPatience);
        if (box == nullptr) {
            Fail(step, "no message box came; the top window is " + Describe(TopWindow(callerThread_)));
            return false;
        }
        // Read before the button is pressed, because the box is gone afterwards.
        ShownBox shown{TextOf(box), BoxText(box)};
        boxes_.push_back(shown);
        // Wrong wording is recorded, but the box is still answered and the script goes on.
        if (shown.caption != step.caption || shown.text != step.text)
            Fail(step, "the box shows \"" + shown.caption + " | " + shown.text + "\"");
        HWND button = GetDlgItem(box, step.id);
        if (button == nullptr) {
            Fail(step, "the box has no button " + std::to_string(step.id));
            return false;
        }
        // Posted, not sent: the click may open another modal window, and a sent message would not
        // return until that one closed.
        PostMessageA(button, BM_CLICK, 0, 0);
        return Settle();
    }
    case Step::Kind::PickFolder:
    case Step::Kind::CancelBrowser: {
        HWND browser = WaitFor(IsBrowser, kPatience);
        if (browser == nullptr) {
            Fail(step, "no folder browser came; the top window is " + Describe(TopWindow(callerThread_)));
            return false;
        }
        if (step.kind == Step::Kind::PickFolder) {
            char desktop[MAX_PATH] = {};
            SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
            // The closing backslash keeps a folder whose name merely begins like the desktop's
            // from matching.
            const std::string base = std::string(desktop) + "\\";
            if (_strnicmp(step.text.c_str(), base.c_str(), base.size()) != 0) {
                Fail(step, "the browser is answered with folders on the desktop only (" + base + ")");
                return false;
            }
            HWND tree = FindWindowExA(browser, nullptr, "SysTreeView32", nullptr);
            // The walk starts at the tree's root item. A path with nothing after the desktop's own
            // leaves the root selected.
            auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            for (const std::string& part : PathParts(step.text.substr(base.size()))) {
                // The key press below acts on the selected item, so the selection comes first.
                SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
                if (TreeChild(tree, item) == nullptr) {
                    // Opened as a user opens it, so that the browser fills it in.
                    PostMessageA(tree, WM_KEYDOWN, VK_RIGHT, 0);
                    // The children appear only once the browser has handled the key, so the search
                    // has to wait for it.
                    Settle();
                }
                HTREEITEM found = nullptr;
                for (HTREEITEM child = TreeChild(tree, item); child != nullptr && found == nullptr; child = TreeNext(tree, child))
                    if (_stricmp(TreeItemText(tree, child).c_str(), part.c_str()) == 0) found = child;
                if (found == nullptr) {
                    Fail(step, "the browser shows no folder \"" + part + "\" under \"" + TreeItemText(tree, item) + "\"");
                    // The browser is cancelled so that it does not block the request, and the
                    // script continues with the failure recorded.
                    PostMessageA(GetDlgItem(browser, IDCANCEL), BM_CLICK, 0, 0);
                    return Settle();
                }
                item = found;
            }
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
            // Lets the browser react to the selection before it is pictured or confirmed.
            Settle();
            if (!pictureFolder_.empty()) TakePicture(browser, WindowKind::FolderBrowser);
        }
        PostMessageA(GetDlgItem(browser, step.kind == Step::Kind::PickFolder ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
        return Settle();
    }
    default: break;
    }

    // The remaining kinds of step all act on a control of one of the library's dialogs and share
    // the checks that follow.
    HWND dialog = WaitFor(IsLibraryDialog, kPatience);
    if (dialog == nullptr) {
        Fail(step, "no dialog of the library waits for it; the top window is " + Describe(TopWindow(callerThread_)));
        return false;
    }
    HWND control = GetDlgItem(dialog, step.id);
    if (control == nullptr) {
        Fail(step, Describe(dialog) + " has no control " + std::to_string(step.id));
        return false;
    }
    // Messages reach a disabled or hidden control all the same, so without this check a script
    // could do what a user cannot.
    if (!IsWindowEnabled(control) || !IsWindowVisible(control)) {
        Fail(step, "control " + std::to_string(step.id) + " of " + Describe(dialog) + " is disabled or hidden");
        return false;
    }
    const std::string controlClass = ClassOf(control);
    if (step.kind != Step::Kind::Click) {
        // The user moves to the control first, through the dialog manager.
        PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        if (!Settle()) return false;
    }
    switch (step.kind) {
    case Step::Kind::Type: {
        const LRESULT length = GetWindowTextLengthA(control);
        // An empty selection at the end makes typing append; a script that wants to replace the
        // text clears it first.
        SendMessageA(control, EM_SETSEL, length, length);
        // Single characters pass through the control's own limit and notifications, as typing
        // does. The unsigned type keeps a byte such as 0xE9 from being sign-extended.
        for (unsigned char c : step.text) SendMessageA(control, WM_CHAR, c, 1);
        break;
    }
    case Step::Kind::Clear:
        // From 0 to -1 selects everything, and the backspace deletes it.
        SendMessageA(control, EM_SETSEL, 0, -1);
        SendMessageA(control, WM_CHAR, VK_BACK, 1);
        break;
    case Step::Kind::Click:
        // Taken before the click, since OK may close the dialog.
        if (step.id == IDOK && !pictureFolder_.empty()) TakePicture(dialog, KindOf(dialog));
        PostMessageA(control, BM_CLICK, 0, 0);
        break;
    case Step::Kind::Choose: {
        const bool combo = _stricmp(controlClass.c_str(), "ComboBox") == 0;
        // Starting at -1 searches from the first entry. The whole entry has to match, though not
        // its case.
        const LRESULT index = SendMessageA(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(step.text.c_str()));
        if (index < 0) {
            Fail(step, "no entry \"" + step.text + "\" in control " + std::to_string(step.id));
            return false;
        }
        if (combo) {
            SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            // Selecting by message sends the dialog no notification, so the one a user's choice
            // would cause is posted by hand, here and for the list box.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(step.id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
        } else {
            const LRESULT selected = SendMessageA(control, LB_GETSEL, static_cast<WPARAM>(index), 0);
            // Toggles the entry, as a click does in a multiple-selection list: choosing the same
            // entry twice deselects it again.
            SendMessageA(control, LB_SETSEL, selected > 0 ? FALSE : TRUE, index);
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(step.id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
        }
        break;
    }
    default: break;
    }
    return Settle();
}

void DialogUser::CancelWhatIsLeft() {
    // At most 40 rounds of half a second, 20 seconds in all, and fewer as soon as the request
    // returns.
    for (int round = 0; round < 40 && WaitForSingleObject(requestDone_, 0) != WAIT_OBJECT_0; ++round) {
        HWND top = TopWindow(callerThread_);
        // A box with only Yes and No has no Cancel to answer, so the rounds alternate between the
        // two commands.
        if (top != nullptr) PostMessageA(top, WM_COMMAND, round % 2 == 0 ? IDCANCEL : IDNO, 0);
        WaitForSingleObject(requestDone_, 500);
    }
}

void DialogUser::TakePicture(HWND window, WindowKind kind) {
    // Once a run: each window the first time a script shows it.
    static std::vector<WindowKind> pictured;
    if (std::find(pictured.begin(), pictured.end(), kind) != pictured.end()) return;
    // Noted before the picture is saved, so a failed attempt is not repeated. The list is shared
    // by all objects in the process.
    pictured.push_back(kind);
    // Repaints the window with its frame and children at once, so that the picture does not show
    // stale parts.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    Sleep(300);
    // Indexed by the kind's numeric value, so the names have to stay in the order of the
    // enumeration.
    const char* names[] = {"none", "setup", "options", "create", "add", "box", "browser", "other"};
    const std::string file = pictureFolder_ + "\\" + names[static_cast<int>(kind)] + ".bmp";
    // A missing picture is recorded as a failure but does not stop the script.
    if (!SaveWindowPicture(window, file)) failures_.push_back("the picture " + file + " could not be taken");
}

}  // namespace winetest
