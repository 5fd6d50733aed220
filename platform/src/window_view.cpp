// The read-only view of the windows for front ends that draw them. Until the window manager
// lands, there are no windows to show.
#include <talwin/frontend.h>
#include <talwin/window_view.h>

#include <map>
#include <utility>

namespace talwin::view {
namespace {

// Tokens start at 1 because 0 marks a subscription that holds nothing.
struct Listeners {
    std::uint64_t nextToken = 1;
    std::map<std::uint64_t, std::function<void()>> byToken;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
Listeners& TheListeners() {
    static Listeners listeners;
    return listeners;
}

}  // namespace

std::vector<HWND> ModalStack() { return {}; }
HWND TopDialog() { return nullptr; }
std::optional<DialogView> Dialog(HWND) { return std::nullopt; }
std::optional<ControlView> Control(HWND) { return std::nullopt; }

RECT Desktop() {
    if (FrontEnd* frontEnd = CurrentFrontEnd()) return frontEnd->DesktopRect();
    return RECT{0, 0, 80, 24};
}

std::uint64_t ChangeCount() { return 0; }

// The listener stays registered only as long as the returned subscription lives. A caller that
// drops the result unregisters it at once.
ChangeSubscription OnChange(std::function<void()> listener) {
    auto& listeners = TheListeners();
    std::uint64_t token = listeners.nextToken++;
    listeners.byToken.emplace(token, std::move(listener));
    return ChangeSubscription(token);
}

ChangeSubscription::~ChangeSubscription() {
    if (token_ != 0) TheListeners().byToken.erase(token_);
}

// The listener held so far is unregistered before the other's token is taken over, and the other
// is left at 0 so that its destructor erases nothing. Without the self-check, assigning a
// subscription to itself would erase its own listener and keep the dead token.
ChangeSubscription& ChangeSubscription::operator=(ChangeSubscription&& other) noexcept {
    if (this != &other) {
        if (token_ != 0) TheListeners().byToken.erase(token_);
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

}  // namespace talwin::view
