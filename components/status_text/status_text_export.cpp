// The library's one export: the text of an engine status, in the caller's 251-byte buffer.
#include "engine/status_text.h"

#include "status_texts.h"
#include "text_buffer.h"

#include <span>

static_assert(STATUS_TEXT_BUFFER_SIZE == kstr::status_text::kBufferSize);

// The selector chooses the form of the text; callers only ever ask for the user's text (1), and
// every other selector is given that same text. Returns the length of the text written.
extern "C" __attribute__((visibility("default"))) DWORD WINAPI KstrGetStatusText(DWORD dwStatus,
                                                                                 LPSTR lpBuffer,
                                                                                 DWORD dwSelector) {
    (void)dwSelector;
    if (lpBuffer == nullptr) return 0;

    kstr::status_text::TextBuffer text(std::span<char>(lpBuffer, kstr::status_text::kBufferSize));
    if (const auto known = kstr::status_text::KnownText(dwStatus)) {
        text.Append(*known);
    } else {
        text.Append("The engine reported status ")
            .Append(static_cast<std::uint32_t>(dwStatus))
            .Append(", for which no description is available.");
    }
    return static_cast<DWORD>(text.Length());
}
