/*
 * Keeps the running modal dialogs in one shared list and notes a change on push and pop.
 */
#include "modal_stack.h"

#include "changes.h"

#include <algorithm>

namespace talwin::wm {
namespace {

std::vector<HWND>& Stack() {
    static std::vector<HWND>* stack = new std::vector<HWND>;
    return *stack;
}

}  // namespace

const std::vector<HWND>& ModalDialogs() { return Stack(); }

void PushModalDialog(HWND dialog) {
    Stack().push_back(dialog);
    NoteChange();
}

void PopModalDialog(HWND dialog) {
    auto& stack = Stack();
    // Removes the dialog wherever it stands, so dialogs may end out of order.
    stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
    NoteChange();
}

}  // namespace talwin::wm
