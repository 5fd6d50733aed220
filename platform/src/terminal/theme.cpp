/*
 * Turns each Style into the curses attributes to draw it with, in colour or in monochrome.
 * InitTheme chooses between the two, keeps the choice in one flag and, for colour, defines the
 * pairs; StyleAttributes reads that flag on every call. InitTheme has to run after curses has
 * started its colours, since it relies on COLORS and COLOR_PAIRS. Until it has run, the monochrome
 * attributes are given out.
 */
#include "theme.h"

namespace talterm {
namespace {

bool gColours = false;

// Numbering starts at 1 because curses keeps pair 0 for the terminal's default colours. The last
// entry also serves as the highest number in use, so a new pair belongs before it.
enum Pair : short {
    kDesktopPair = 1,
    kWindowPair,
    kTitlePair,
    kDisabledPair,
    kFieldPair,
    kFocusedFieldPair,
    kFocusedPair,
    kSelectedPair,
    kHighlightPair,
    kBusyPair,
    kErrorPair,
    kWarningPair,
    kInformationPair,
};

}  // namespace

void InitTheme() {
    // Pair numbers run from 0 to COLOR_PAIRS - 1, so the highest one here, 13, needs at least 14
    // pairs. A terminal short of colours or pairs gets the monochrome look as a whole, not a
    // mixture.
    gColours = has_colors() && COLORS >= 8 && COLOR_PAIRS > kInformationPair;
    if (!gColours) return;
    // Grey where the terminal has a bright black; else the dim attribute stands in.
    short grey = COLORS >= 16 ? 8 : COLOR_BLACK;
    init_pair(kDesktopPair, COLOR_WHITE, COLOR_BLUE);
    init_pair(kWindowPair, COLOR_BLACK, COLOR_WHITE);
    init_pair(kTitlePair, COLOR_WHITE, COLOR_BLUE);
    init_pair(kDisabledPair, grey, COLOR_WHITE);
    init_pair(kFieldPair, COLOR_BLACK, COLOR_CYAN);
    init_pair(kFocusedFieldPair, COLOR_WHITE, COLOR_BLUE);
    init_pair(kFocusedPair, COLOR_WHITE, COLOR_BLACK);
    init_pair(kSelectedPair, COLOR_WHITE, COLOR_BLUE);
    init_pair(kHighlightPair, COLOR_WHITE, COLOR_BLACK);
    init_pair(kBusyPair, COLOR_BLACK, COLOR_YELLOW);
    init_pair(kErrorPair, COLOR_WHITE, COLOR_RED);
    init_pair(kWarningPair, COLOR_BLACK, COLOR_YELLOW);
    init_pair(kInformationPair, COLOR_WHITE, COLOR_BLUE);
}

attr_t StyleAttributes(Style style) {
    // Desktop and Window fall to the default here. Selected and Highlight stay different, so the
    // entry under the caret can be told from the selected ones.
    if (!gColours) {
        switch (style) {
            case Style::Title: return A_BOLD | A_REVERSE;
            case Style::Inactive:
            case Style::Disabled: return A_DIM;
            case Style::Field: return A_UNDERLINE;
            case Style::FocusedField:
            case Style::Focused:
            case Style::Highlight:
            case Style::Busy: return A_REVERSE;
            case Style::Selected: return A_BOLD | A_UNDERLINE;
            case Style::ErrorIcon:
            case Style::WarningIcon:
            case Style::InformationIcon: return A_BOLD | A_REVERSE;
            default: return A_NORMAL;
        }
    }
    switch (style) {
        case Style::Desktop: return COLOR_PAIR(kDesktopPair);
        case Style::Window: return COLOR_PAIR(kWindowPair);
        case Style::Title: return COLOR_PAIR(kTitlePair) | A_BOLD;
        case Style::Inactive: return COLOR_PAIR(kWindowPair) | A_DIM;
        // With 8 colours this pair is black on white, the same as the window's, so only A_DIM sets
        // a disabled control apart. With 16 the grey does that alone.
        case Style::Disabled: return COLOR_PAIR(kDisabledPair) | (COLORS >= 16 ? A_NORMAL : A_DIM);
        case Style::Field: return COLOR_PAIR(kFieldPair);
        case Style::FocusedField: return COLOR_PAIR(kFocusedFieldPair);
        case Style::Focused: return COLOR_PAIR(kFocusedPair) | A_BOLD;
        case Style::Selected: return COLOR_PAIR(kSelectedPair);
        case Style::Highlight: return COLOR_PAIR(kHighlightPair) | A_BOLD;
        case Style::Busy: return COLOR_PAIR(kBusyPair) | A_BOLD;
        case Style::ErrorIcon: return COLOR_PAIR(kErrorPair) | A_BOLD;
        case Style::WarningIcon: return COLOR_PAIR(kWarningPair) | A_BOLD;
        case Style::InformationIcon: return COLOR_PAIR(kInformationPair) | A_BOLD;
    }
    return A_NORMAL;
}

}  // namespace talterm
