#pragma once
// Deciding when a redraw reaches the screen, and rendering the picture for it. The host
// side (window, scaling, border brush) draws what this leaves in the frame bitmap.

#include <cstdint>
#include <string>

namespace quillon {

struct Emulator;

struct Presentation {
    std::uint32_t presentCount = 0;
};

// Renders the picture for a redraw and returns true, unless the redraw is thinned out:
// while QuickType types or a tape plays (and no script or debugger check is in force)
// only every 16th redraw is drawn, which is what lets long inputs run fast.
bool presentFrame(Emulator& system);

// The tape in the deck, the recording being made and the printer file being written, for
// the window's title: "Tape: GAME.C10 2/3 42% playing   Recording: SAVE.C10   Printing:
// /home/me/Documents/quillon/LPRINT.TXT" (the printer file whole, as it is not chosen
// each time); empty when none.
std::string tapeStatusText(const Emulator& system);

}  // namespace quillon
